// Fixtures for the tests of what a run does to the user's files: kestrel-cli
// run as a user would, and pictures of folders taken before and after a run,
// so a test can say that nothing changed but the intended outputs.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "harness.h"

namespace kestrel::test {

// A link file of the harness's linkFile with the fields it leaves zero
// filled in as a calculator writes them: the data's length, the variable's
// header (a protected program named PROG), its lengths and the checksum.
std::string sealed(std::string linkFile);

// The 16-bit word at `at` of a link file set to value, and the checksum
// made to fit again (unless fixChecksum is false).
std::string withWord(std::string file, std::size_t at, std::size_t value, bool fixChecksum = true);

struct CliResult {
    int status = -1;     // the exit status, or 128 + the signal that ended it
    int killedBy = 0;    // the signal that ended it, or 0 when it exited
    std::string output;  // stdout and stderr
};

// How kestrel-cli is run, besides its arguments.
struct CliSetting {
    std::string cwd = {};  // the folder it runs in; empty: the test's
    // Without root's power to read and write any file (for a run as root),
    // so permissions hold as for any user.
    bool asPlainUser = false;
    // Where stderr goes: into the output, into a pipe nobody reads, or
    // nowhere (closed).
    enum class Stderr { Captured, ClosedPipe, Closed } stderrTo = Stderr::Captured;
    // Called with the process id while the command runs (to send it a
    // signal).
    std::function<void(pid_t)> meanwhile = {};
    // The program run: kestrel-cli, or its build with a commit hook.
    std::string program = KESTREL_CLI;
    std::map<std::string, std::string> environment = {};  // set for the command
    mode_t umask = 022;
};

// Runs kestrel-cli with the arguments and with TMPDIR set to tmp.
CliResult runCli(const std::vector<std::string>& args, const std::string& tmp, const CliSetting& how = {});

// The last line the command line printed about a file (after "PATH: ").
std::string lastLineAbout(const std::string& output, const std::string& path);

// What a folder tree holds: for every entry below the root (the root's own
// entry is ""), its kind and mode, and for a file its size and checksum.
// Links are not followed and only regular files are read.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshotOf(const std::string& root);

// The paths, relative to the root, that were added, removed or changed
// between two snapshots of it, sorted.
std::vector<std::string> changedPaths(const Snapshot& before, const Snapshot& after);

// A case's place on disk: the folder the input lies in, inside a parent
// folder that also holds the folder given as TMPDIR, so one snapshot of the
// parent shows all three.
struct Sandbox {
    Sandbox();
    ~Sandbox();  // removes everything, whatever the case made read-only
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    TempDir parent;
    TempDir folder;   // inside parent
    std::string tmp;  // parent.path + "tmp/"
    Snapshot snapshot() const { return snapshotOf(parent.path); }
    // A path as changedPaths gives it: relative to the parent.
    std::string relative(const std::string& path) const;
};

// Sets TMPDIR for the life of the object, for runs inside the test process.
class TmpdirSetting {
public:
    explicit TmpdirSetting(const std::string& path);
    ~TmpdirSetting();
    TmpdirSetting(const TmpdirSetting&) = delete;
    TmpdirSetting& operator=(const TmpdirSetting&) = delete;

private:
    bool had_ = false;
    std::string saved_;
};

}  // namespace kestrel::test
