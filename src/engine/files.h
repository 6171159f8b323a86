// Whole-file reading and writing, and the two ways of splitting text lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Reads a whole file as bytes. Throws RunError naming the file and the reason.
std::string readFile(const std::string& path);
// Like readFile, but false instead of an error when the file cannot be read.
bool tryReadFile(const std::string& path, std::string& content);
// Creates or replaces a file. Throws RunError naming the file and the reason.
void writeFile(const std::string& path, std::string_view content);
// Adds to the end of a file. Throws RunError naming the file and the reason.
void appendFile(const std::string& path, std::string_view content);
// Throws RunError naming the file and the reason of the failed operation.
[[noreturn]] void failOnFile(const std::string& action, const std::string& path);
bool fileExists(const std::string& path);
void removeQuietly(const std::string& path);

// Lines of the program's own outputs: a CR ends a line and an LF straight
// after it belongs to that line end, so CR CR LF is a line end and an empty
// line. A last line without a line end still counts.
std::vector<std::string> outputLines(const std::string& text);
// The same lines one at a time: the line that starts at pos, as a view into
// the text, with pos moved past its line end; false at the end of the text.
bool nextOutputLine(std::string_view text, std::size_t& pos, std::string_view& line);

// Lines of files that people edit: CR LF, a lone CR and a lone LF each end a
// line.
std::vector<std::string> editedLines(const std::string& text);

}  // namespace kestrel
