// Files, touched only at the edges of a run: an input read once, outputs
// written once each and put in place together.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrel {

// What reading a file gave: its bytes, or why there are none.
struct FileRead {
    enum class Outcome { Read, Failed, NotRegular, TooLarge };
    Outcome outcome = Outcome::Failed;
    std::string content;      // Read: the whole file
    std::string reason;       // Failed: the system's reason; NotRegular: what the file is ("a FIFO")
    std::uintmax_t size = 0;  // TooLarge: the size its entry gives
};

// Reads a regular file of at most `largest` bytes. It is opened without
// waiting (a FIFO with no writer cannot hang the run), and one stat of the
// open file tells its kind and size: of a FIFO, a device, a folder, or a
// file larger than `largest` (a sparse one too) nothing is read.
FileRead readRegularFile(const std::string& path, std::uintmax_t largest);

// Why a read gave no content, as a message says it after the file's name:
// "it is a FIFO", "it holds N bytes" or the system's reason; "" when read.
std::string readProblem(const FileRead& read);

// No data file or output comes near this size.
constexpr std::uintmax_t kLargestTextFile = 64u << 20;

// The whole file, or nothing when it cannot be read, is no regular file or
// is larger than kLargestTextFile.
std::optional<std::string> readWholeFile(const std::string& path);

// Why an existing output at path must be kept rather than replaced, or "":
// it is write-protected (no write permission for the user, or none for
// anyone, which even root keeps), or it exists and keepExisting is set.
std::string keepReason(const std::string& path, bool keepExisting);

// Outputs that appear together or not at all. Each is written to a new
// file in its own folder and renamed over its name, so a link at that name
// is replaced, never written through, and a full disk or a crash leaves
// the earlier output as it was.
class OutputFiles {
public:
    void add(std::string path, std::string content);
    // Writes every file, then renames them into place. A failure throws
    // RunError ("cannot write PATH: REASON") and leaves no new file behind;
    // so does a write-protected file at one of the names (keepReason).
    void commit();

private:
    std::vector<std::pair<std::string, std::string>> files_;
};

// Removes the new files of a commit under way, which are not yet renamed
// into place. Safe in a signal handler: a program ended by a signal leaves
// no half-written file behind.
void removeUnfinishedOutputs() noexcept;

}  // namespace kestrel
