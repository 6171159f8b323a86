// What a command does to the files around it when it writes: the symbol
// file an output like the others (never the input, another output or a
// link's target), the modes of replaced files, commits that put every
// output in place or none, signals that land before or after a commit,
// and two runs that take turns. Each case compares the exit status, what
// the command said, and a snapshot (modes included) of the case's folder,
// its parent and TMPDIR before and after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/files.h"
#include "file_safety.h"
#include "harness.h"

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::test;

namespace {

// A TI-83 Plus ION program with data after its code, and the same as a
// TI-83 program.
const std::string kProgram8xp =
    sealed(linkFile("83", plusBody(bytes("AF 30 49 6F 6E 00 21 2E 93 C9 FF FE 48 69 00")), true));
const std::string kProgram83p = sealed(linkFile("83", bytes("AF 30 04 49 6F 6E 00 21 35 93 CD 0D 47 C9 48 69 00")));
const std::string kDone = "Done Disassembling";

// {dir} in a text stands for the case's folder.
std::string placed(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

// Prepares a case's folder after its files are written.
using Setup = std::function<void(const std::string& dir)>;

Setup linkTo(const std::string& name, const std::string& target) {
    return [=](const std::string& dir) { fs::create_symlink(dir + target, dir + name); };
}

Setup withMode(const std::string& name, mode_t mode) {
    return [=](const std::string& dir) { chmod((dir + name).c_str(), mode); };
}

Setup both(Setup a, Setup b) {
    return [=](const std::string& dir) {
        a(dir);
        b(dir);
    };
}

struct Said {
    std::string file;  // as the command line was given it
    std::string text;  // a line about it holds this
};

struct CommitCase {
    std::string what;
    std::map<std::string, std::string> files;  // in the folder; a name ending in "/" is a folder
    std::vector<std::string> args;             // the command runs in the folder
    int status;
    std::vector<Said> says;
    std::vector<std::string> changes;  // the paths added or changed, relative to the folder
    Setup setup = {};
    std::map<std::string, std::string> startsWith = {};  // files that then begin with this
    std::map<std::string, mode_t> modes = {};            // and have these modes
    CliSetting how = {};
};

CliSetting asPlainUser() {
    CliSetting how;
    how.asPlainUser = true;
    return how;
}

CliSetting underUmask(mode_t mask) {
    CliSetting how;
    how.umask = mask;
    return how;
}

// A symbol file of comment lines four bytes under the size a symbol file
// may have (1 MiB), which the run's found lines would take over it.
std::string nearlyAMebibyte() {
    constexpr std::size_t kSize = (1u << 20) - 4;
    const std::string line = "; " + std::string(97, 'x') + "\n";
    std::string out;
    while (out.size() + 2 * line.size() < kSize) out += line;
    return out + "; " + std::string(kSize - out.size() - 3, 'y') + "\n";
}

std::vector<CommitCase> commitCases() {
    const std::string sym = "; mine\n9D95 name start\n";
    return {
        // The symbol file is compared with every input and output.
        {"--symbols naming the input", {{"TTT.8xp", kProgram8xp}}, {"--symbols", "TTT.8xp", "TTT.8xp"}, 1,
         {{"TTT.8xp", "Invalid File Name: the symbol file ./TTT.8xp is the input ./TTT.8xp"}}, {}},
        {"an input named like its own symbol file", {{"game.sym", kProgram83p}}, {"game.sym"}, 1,
         {{"game.sym", "Invalid File Name: the symbol file ./game.sym is the input ./game.sym"}}, {}},
        {"--symbols naming a later input", {{"a.8xp", kProgram8xp}, {"b.8xp", kProgram8xp}},
         {"--symbols", "b.8xp", "a.8xp", "b.8xp"}, 1,
         {{"a.8xp", "Invalid File Name: the symbol file ./b.8xp is the input b.8xp"},
          {"b.8xp", "Invalid File Name: the symbol file ./b.8xp is the input ./b.8xp"}},
         {}},
        {"--symbols naming an output", {{"TTT.8xp", kProgram8xp}}, {"--symbols", "TTT.z80", "TTT.8xp"}, 1,
         {{"TTT.8xp", "Invalid File Name: the source ./TTT.z80 and the symbol file ./TTT.z80 are one file"}}, {}},
        {"--symbols naming another input's output", {{"TTT.8xp", kProgram8xp}, {"HELLO.8xp", kProgram8xp}},
         {"--symbols", "TTT.z80", "TTT.8xp", "HELLO.8xp"}, 1,
         {{"TTT.8xp", "Invalid File Name: the source ./TTT.z80 and the symbol file ./TTT.z80 are one file"},
          {"HELLO.8xp", "Invalid File Name: the symbol file ./TTT.z80 is an output of TTT.8xp"}},
         {}},
        {"--source naming the symbol file", {{"TTT.8xp", kProgram8xp}, {"TTT.sym", sym}},
         {"--source", "TTT.sym", "TTT.8xp"}, 1,
         {{"TTT.8xp", "Invalid File Name: the source ./TTT.sym and the symbol file ./TTT.sym are one file"}}, {}},
        {"--list ./TTT.z80 is the source TTT.z80", {{"TTT.8xp", kProgram8xp}}, {"--list", "./TTT.z80", "TTT.8xp"}, 1,
         {{"TTT.8xp", "Invalid File Name: the listing {dir}./TTT.z80 and the source ./TTT.z80 are one file"}}, {}},
        {"a hard link to the input at the symbol file's name", {{"TTT.8xp", kProgram8xp}}, {"TTT.8xp"}, 1,
         {{"TTT.8xp", "Invalid File Name: the symbol file ./TTT.sym is the input ./TTT.8xp"}}, {},
         [](const std::string& dir) { fs::create_hard_link(dir + "TTT.8xp", dir + "TTT.sym"); }},
        // Never read through a link: a link at its name is replaced.
        {"a link at the symbol file's name to a private file",
         {{"TTT.8xp", kProgram8xp}, {"private/key", "secret token 5678\n"}},
         {"TTT.8xp"}, 0, {{"TTT.8xp", "TTT.sym not read: it is a link; the symbol file replaces it"}},
         {"TTT.lst", "TTT.z80", "TTT.sym"}, both(withMode("private/key", 0600), linkTo("TTT.sym", "private/key")),
         {{"TTT.sym", "; Names, comments and ranges for TTT.8xp"}}, {{"TTT.sym", 0644}}},
        {"a link to a folder at the listing's name", {{"TTT.8xp", kProgram8xp}, {"real/", ""}}, {"TTT.8xp"}, 0,
         {{"TTT.8xp", kDone}}, {"TTT.lst", "TTT.z80", "TTT.sym"}, linkTo("TTT.lst", "real")},
        // A replaced file keeps its mode; a new one can always be replaced.
        {"a private source and symbol file stay private",
         {{"TTT.8xp", kProgram8xp}, {"TTT.z80", "old"}, {"TTT.sym", sym}},
         {"TTT.8xp"}, 0, {{"TTT.8xp", kDone}}, {"TTT.lst", "TTT.z80", "TTT.sym"},
         both(withMode("TTT.z80", 0600), withMode("TTT.sym", 0600)), {},
         {{"TTT.z80", 0600}, {"TTT.sym", 0600}, {"TTT.lst", 0644}}},
        {"under umask 777 the outputs are the owner's to replace", {{"TTT.8xp", kProgram8xp}}, {"TTT.8xp"}, 0,
         {{"TTT.8xp", kDone}}, {"TTT.lst", "TTT.z80", "TTT.sym"}, {}, {},
         {{"TTT.lst", 0600}, {"TTT.z80", 0600}, {"TTT.sym", 0600}}, underUmask(0777)},
        // Names and places.
        {"an input named X.txt without --save-unsquished", {{"X.txt", kProgram83p}}, {"X.txt"}, 0,
         {{"X.txt", kDone}}, {"X.lst", "X.z80", "X.sym"}},
        {"--symbols NAME goes beside the input, like --list", {{"sub/prog.8xp", kProgram8xp}},
         {"--symbols", "notes.sym", "sub/prog.8xp"}, 0, {{"sub/prog.8xp", kDone}},
         {"sub/prog.lst", "sub/prog.z80", "sub/notes.sym"}},
        {"a program in a read-only folder, its outputs elsewhere", {{"ro/prog.8xp", kProgram8xp}, {"out/", ""}},
         {"--list", "out/p.lst", "--source", "out/p.z80", "ro/prog.8xp"}, 0, {{"ro/prog.8xp", kDone}},
         {"out/p.lst", "out/p.z80", "out/prog.sym"}, withMode("ro", 0555), {}, {}, asPlainUser()},
        {"a symbol file that cannot be written is a warning", {{"TTT.8xp", kProgram8xp}, {"ro/", ""}},
         {"--symbols", "ro/TTT.sym", "TTT.8xp"}, 0,
         {{"TTT.8xp", "cannot write {dir}ro/TTT.sym: Permission denied"}, {"TTT.8xp", kDone}}, {"TTT.lst", "TTT.z80"},
         withMode("ro", 0555), {}, {}, asPlainUser()},
        // The symbol file's text.
        {"a symbol file the found lines would take over 1 MiB is kept",
         {{"TTT.8xp", kProgram8xp}, {"TTT.sym", nearlyAMebibyte()}},
         {"TTT.8xp"}, 0,
         {{"TTT.8xp", "kept ./TTT.sym: with what the run found it would hold "}, {"TTT.8xp", kDone}},
         {"TTT.lst", "TTT.z80"}},
        {"user lines that end in \"; found\" are the user's",
         {{"TTT.8xp", kProgram8xp}, {"TTT.sym", "; the key I found ; found\n9D95 name start ; found\n"}},
         {"TTT.8xp"}, 0,
         {{"TTT.8xp", kDone}}, {"TTT.lst", "TTT.z80", "TTT.sym"}, {},
         {{"TTT.sym", "; the key I found ; found\n9D95 name start ; found\n"}}},
        {"user lines keep their own line ends", {{"TTT.8xp", kProgram8xp}, {"TTT.sym", "; a\n; b\r\n; c\r; d"}},
         {"TTT.8xp"}, 0, {{"TTT.8xp", kDone}}, {"TTT.lst", "TTT.z80", "TTT.sym"}, {},
         {{"TTT.sym", "; a\n; b\r\n; c\r; d\n"}}},
    };
}

void lay(const std::map<std::string, std::string>& files, const std::string& dir) {
    for (const auto& [name, content] : files) {
        fs::create_directories(fs::path(dir + name).parent_path());
        if (name.back() != '/') std::ofstream(dir + name, std::ios::binary) << content;
    }
}

bool said(const std::string& output, const Said& s, const std::string& dir) {
    for (const std::string& line : linesOf(output))
        if (line.starts_with(s.file + ": ") && line.find(placed(s.text, dir)) != std::string::npos) return true;
    return false;
}

std::vector<std::string> relativeTo(const Sandbox& box, const std::string& dir, const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const std::string& p : paths) out.push_back(box.relative(dir + p));
    std::sort(out.begin(), out.end());
    return out;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The hidden files of commits in a folder.
std::vector<std::string> hiddenFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(".kestrel-")) out.push_back(entry.path().filename());
    return out;
}

}  // namespace

TEST(OutputCommit, CommandLineCases) {
    for (const CommitCase& c : commitCases()) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        const std::string& dir = box.folder.path;
        lay(c.files, dir);
        if (c.setup) c.setup(dir);
        const Snapshot before = box.snapshot();
        CliSetting how = c.how;
        how.cwd = dir;
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(placed(a, dir));
        const CliResult r = runCli(args, box.tmp, how);
        EXPECT_EQ(r.status, c.status) << r.output;
        for (const Said& s : c.says)
            EXPECT_TRUE(said(r.output, s, dir)) << s.file << ": " << s.text << "\n" << r.output;
        if (c.status != 0) { EXPECT_EQ(r.output.find(kDone), std::string::npos) << r.output; }
        EXPECT_EQ(r.output.find("secret"), std::string::npos) << r.output;
        EXPECT_EQ(changedPaths(before, box.snapshot()), relativeTo(box, dir, c.changes));
        for (const auto& [name, start] : c.startsWith) EXPECT_TRUE(box.folder.read(name).starts_with(start)) << name;
        for (const auto& [name, mode] : c.modes) EXPECT_EQ(modeOf(dir + name), mode) << name;
    }
}

namespace {

// A folder with a program and the outputs of an earlier run of it, which a
// run with other options replaces.
struct EarlierRun {
    Sandbox box;
    const std::string& dir = box.folder.path;
    EarlierRun() {
        box.folder.write("prog.8xp", kProgram8xp);
        for (const char* name : {"prog.lst", "prog.z80", "prog.sym"}) box.folder.write(name, "earlier\n");
    }
    std::vector<std::string> outputs() const { return relativeTo(box, dir, {"prog.lst", "prog.sym", "prog.z80"}); }
    // How many of the outputs are still the earlier run's.
    int earlier() const {
        int n = 0;
        for (const char* name : {"prog.lst", "prog.z80", "prog.sym"}) n += box.folder.read(name) == "earlier\n";
        return n;
    }
};

// kestrel-cli with its commit hook set (see tests/hooked/commit_hook_cli.cpp).
CliSetting hooked(const std::string& dir, const std::string& hook) {
    CliSetting how;
    how.cwd = dir;
    how.program = KESTREL_HOOKED_CLI;
    how.environment = {{"KESTREL_COMMIT_HOOK", hook}};
    return how;
}

}  // namespace

// A signal lands before the commit (nothing replaced, the signal's exit
// status) or after it (everything replaced, "Done", exit status 0); HUP and
// QUIT are a Stop like INT and TERM; a second signal ends the command at
// once, still after the commit.
TEST(OutputCommit, SignalsLandBeforeOrAfterTheCommit) {
    struct Row {
        std::string hook;
        int status;  // -1: ended by the signal that came second, whichever is delivered so
        bool replaced;
    };
    const Row rows[] = {
        {"0 signal 2", 130, false},  {"0 signal 15", 143, false},  {"0 signal 1", 129, false},
        {"0 signal 3", 131, false},  {"1 signal 2", 0, true},      {"2 signal 15", 0, true},
        {"1 signal 1", 0, true},     {"1 signal 2 signal 15", -1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hook);
        EarlierRun run;
        const Snapshot before = run.box.snapshot();
        const CliResult r = runCli({"prog.8xp"}, run.box.tmp, hooked(run.dir, row.hook));
        if (row.status >= 0) { EXPECT_EQ(r.status, row.status) << r.output; }
        if (row.status < 0) { EXPECT_TRUE(r.killedBy == SIGINT || r.killedBy == SIGTERM) << r.output; }
        EXPECT_EQ(run.earlier(), row.replaced ? 0 : 3);
        EXPECT_EQ(changedPaths(before, run.box.snapshot()), row.replaced ? run.outputs() : std::vector<std::string>{});
        if (row.status == 0) { EXPECT_NE(r.output.find("prog.8xp: " + kDone), std::string::npos) << r.output; }
        if (row.status != 0) { EXPECT_EQ(r.output.find(kDone), std::string::npos) << r.output; }
    }
}

// A rename that fails puts back every output already replaced: the first
// output's folder gets a folder at the second's name between the renames.
TEST(OutputCommit, AFailedRenamePutsTheOldFilesBack) {
    EarlierRun run;
    run.box.folder.write("prog.8xp", kProgram8xp);
    fs::remove(run.dir + "prog.z80");
    const Snapshot before = run.box.snapshot();
    const CliResult r = runCli({"prog.8xp"}, run.box.tmp, hooked(run.dir, "1 folder prog.z80"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(lastLineAbout(r.output, "prog.8xp"), "cannot write ./prog.z80: Is a directory");
    EXPECT_EQ(run.box.folder.read("prog.lst"), "earlier\n");
    EXPECT_EQ(run.box.folder.read("prog.sym"), "earlier\n");
    // Nothing changed but the folder the hook made.
    EXPECT_EQ(changedPaths(before, run.box.snapshot()), relativeTo(run.box, run.dir, {"prog.z80"}));
}

// SIGKILL cannot be held: a commit killed between its renames leaves hidden
// files, and the next run in that folder removes them.
TEST(OutputCommit, TheNextRunRemovesWhatAKilledCommitLeft) {
    EarlierRun run;
    const CliResult killed = runCli({"prog.8xp"}, run.box.tmp, hooked(run.dir, "1 signal 9"));
    EXPECT_EQ(killed.killedBy, SIGKILL);
    EXPECT_FALSE(hiddenFiles(run.dir).empty());
    const CliResult next = runCli({"prog.8xp"}, run.box.tmp, {run.dir});
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(hiddenFiles(run.dir), std::vector<std::string>{});
    EXPECT_EQ(run.earlier(), 0);
}

// An edit of the symbol file saved while the run works is kept: the run
// reads the file again before it writes it back, and says so.
TEST(OutputCommit, ASymbolFileEditedDuringTheRunIsKept) {
    Sandbox box;
    TempDir signals;
    box.folder.write("prog.8xp", kProgram8xp);
    box.folder.write("prog.sym", "; mine\n");
    const std::string marker = signals.path + "paused";
    CliSetting how = hooked(box.folder.path, "0 pause " + marker);
    how.meanwhile = [&](pid_t) {
        for (int wait = 0; wait < 2000 && !fs::exists(marker); ++wait) usleep(10000);
        box.folder.write("prog.sym", "; mine\n9D95 name start\n");
        fs::remove(marker);
    };
    const Snapshot before = box.snapshot();
    const CliResult r = runCli({"prog.8xp"}, box.tmp, how);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("prog.8xp: kept ./prog.sym: it changed during the run; not written"), std::string::npos)
        << r.output;
    EXPECT_EQ(box.folder.read("prog.sym"), "; mine\n9D95 name start\n");
    EXPECT_EQ(changedPaths(before, box.snapshot()),
              relativeTo(box, box.folder.path, {"prog.lst", "prog.sym", "prog.z80"}));
}

// Two runs on one program take turns: the later one waits while the first
// is between its renames, then puts all of its own outputs in place (were
// it slower to start, it would come after the first all the same).
TEST(OutputCommit, TwoRunsOnOneProgramTakeTurns) {
    Sandbox box;
    TempDir signals;
    box.folder.write("prog.8xp", kProgram8xp);
    const std::string marker = signals.path + "paused";
    CliResult later;
    CliSetting how = hooked(box.folder.path, "1 pause " + marker);
    how.meanwhile = [&](pid_t) {
        for (int wait = 0; wait < 2000 && !fs::exists(marker); ++wait) usleep(10000);
        std::thread second([&] { later = runCli({"--data", "bin", "prog.8xp"}, box.tmp, {box.folder.path}); });
        usleep(300000);  // time enough for the later run to finish, were it not held
        fs::remove(marker);
        second.join();
    };
    const CliResult first = runCli({"--data", "dec", "prog.8xp"}, box.tmp, how);
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(later.status, 0) << later.output;
    // Both outputs are the later run's: its data in binary.
    for (const char* name : {"prog.lst", "prog.z80"}) {
        EXPECT_NE(box.folder.read(name).find("11111111b"), std::string::npos) << name;
        EXPECT_EQ(box.folder.read(name).find(" 255"), std::string::npos) << name;
    }
    EXPECT_EQ(hiddenFiles(box.folder.path), std::vector<std::string>{});
}
