// Lines of texts that people edit: any line end (CR LF, CR or LF) counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The lines without their ends, as views into the text; a last line
// without an end counts when it is not empty.
std::vector<std::string_view> splitLines(std::string_view text);

// The text without the blanks and tabs at its ends. Inline: the table
// loader trims every field of every row.
inline std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A line of a text with its end as the text has it: "" for a last line
// without one.
struct EndedLine {
    std::string_view text;
    std::string_view end;
};
std::vector<EndedLine> endedLines(std::string_view text);

// The line end a text uses: that of its first line with one; CR LF for a
// text without any.
std::string_view lineEndOf(std::string_view text);

// A piece of a file a message quotes, cut after `most` characters with
// "..." so that a line of any length makes a message of a line.
std::string shortened(std::string_view text, std::size_t most = 40);

}  // namespace kestrel
