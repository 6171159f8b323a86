// Files, touched only at the edges of a run: an input read once, outputs
// written once each and put in place together.
#pragma once

#include <cstdint>
#include <functional>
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
// With Links::NotFollowed a link at the name is not read: "it is a link".
enum class Links { Followed, NotFollowed };
FileRead readRegularFile(const std::string& path, std::uintmax_t largest, Links links = Links::Followed);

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

// Whether a file of a commit is made lasting on the disk before the commit
// returns. An output that a run makes again from its input (a listing, a
// source) is not synced, as a compiler's is not: a power loss just after
// the commit may lose it, never the input it is made from. A file that
// holds what the user wrote (the symbol file's entries) is synced, and its
// folder after the rename.
enum class Durability { Remade, Synced };

// Outputs that appear together or not at all. Each is written (and synced,
// when it asks) to a new file in its own folder (hidden, ".kestrel-XXXXXX"), with the mode of
// the file it replaces, and renamed over its name, so a link at that name is
// replaced, never written through. The folders are locked for the commit
// (an flock on each folder, so two commits there take turns and no file is
// left behind), and hidden files that a killed commit left there are
// removed first. The old files are kept under hidden names until every
// rename has succeeded and put back when one fails; SIGINT, SIGTERM, SIGHUP
// and SIGQUIT are held from the last look at Stop to the end, so a signal
// lands before the commit (nothing replaced) or after it (all replaced).
class OutputFiles {
public:
    // A side file (the symbol file) that cannot be written, or that
    // keepNow (asked with the folders locked) says to keep, is left as it
    // is with a warning; the other files are put in place all the same.
    struct Side {
        std::function<std::string()> keepNow = {};  // "" or why the file at its name must stay
    };
    void add(std::string path, std::string content, Durability durability = Durability::Remade);
    // A side file is the user's too: always synced.
    void addSide(std::string path, std::string content, Side side);

    struct Outcome {
        bool stopped = false;               // stopRequested said so: nothing was replaced
        std::vector<std::string> warnings;  // side files left as they were, and why
    };
    // Writes every file, then renames them into place. A failure throws
    // RunError ("cannot write PATH: REASON") and leaves every old file and
    // no new file behind; so does a write-protected file at one of the
    // names (keepReason) or a folder there.
    Outcome commit(const std::function<bool()>& stopRequested = {});

private:
    struct File {
        std::string path;
        std::string content;
        std::optional<Side> side;
        Durability durability;
    };
    std::vector<File> files_;
};

// Removes the new files of a commit under way, which are not yet renamed
// into place. Safe in a signal handler: a program ended by a signal leaves
// no half-written file behind.
void removeUnfinishedOutputs() noexcept;

// For tests: called when a commit begins (step 0: before the folders are
// locked, the side files read again and the signals held) and after each
// rename (step: the renames done), to deliver a signal, change a file or
// make a rename fail at a chosen point. None by default.
using CommitHook = void (*)(int step);
void setCommitHook(CommitHook hook);

}  // namespace kestrel
