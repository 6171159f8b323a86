// Outputs written atomically: each to a new file renamed over its name, so
// links at that name are replaced, and a failure leaves the earlier
// outputs and no temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/files.h"
#include "base/run_error.h"
#include "harness.h"

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::test;

namespace {

void commit(const std::vector<std::pair<std::string, std::string>>& files) {
    OutputFiles outputs;
    for (const auto& [path, content] : files) outputs.add(path, content);
    outputs.commit();
}

TEST(OutputFiles, SymlinkAtTheNameIsReplacedNotWrittenThrough) {
    TempDir dir;
    dir.write("target", "kept");
    fs::create_symlink(dir.path + "target", dir.path + "p.lst");
    commit({{dir.path + "p.lst", "new"}});
    EXPECT_FALSE(fs::is_symlink(dir.path + "p.lst"));
    EXPECT_EQ(dir.read("p.lst"), "new");
    EXPECT_EQ(dir.read("target"), "kept");
}

TEST(OutputFiles, HardLinkAtTheNameIsReplaced) {
    TempDir dir;
    dir.write("other", "kept");
    fs::create_hard_link(dir.path + "other", dir.path + "p.lst");
    commit({{dir.path + "p.lst", "new"}});
    EXPECT_EQ(dir.read("p.lst"), "new");
    EXPECT_EQ(dir.read("other"), "kept");
}

TEST(OutputFiles, FailureOnTheSecondFileLeavesTheFirstUnchanged) {
    struct Case {
        const char* what;
        std::string second;  // relative to the folder
        std::string message;
    };
    const Case cases[] = {
        {"its name is a folder", "p.z80", "it is a folder"},
        {"its folder does not exist", "missing/p.z80", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("p.lst", "earlier");
        fs::create_directory(dir.path + "p.z80");
        try {
            commit({{dir.path + "p.lst", "new"}, {dir.path + c.second, "source"}});
            ADD_FAILURE() << "no failure";
        } catch (const RunError& e) {
            EXPECT_EQ(std::string(e.what()), "cannot write " + dir.path + c.second + ": " + c.message);
        }
        EXPECT_EQ(dir.read("p.lst"), "earlier");
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"p.lst", "p.z80"}));
    }
}

TEST(OutputFiles, NewFilesGetThePermissionsTheUmaskAllows) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        TempDir dir;
        const mode_t old = umask(mask);
        commit({{dir.path + "p.lst", "x"}, {dir.path + "p.z80", "y"}});
        umask(old);
        for (const char* name : {"p.lst", "p.z80"}) {
            struct stat info {};
            ASSERT_EQ(stat((dir.path + name).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << name << " umask " << mask;
        }
    }
}

// A file at an output's name that nobody may write (a hand-annotated
// source) is kept, even by root, and then nothing is written; a link to
// such a file is only a name, replaced like any.
TEST(OutputFiles, WriteProtectedFileIsKept) {
    TempDir dir;
    dir.write("p.z80", "; my notes");
    fs::permissions(dir.path + "p.z80", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        commit({{dir.path + "p.lst", "new"}, {dir.path + "p.z80", "source"}});
        ADD_FAILURE() << "no failure";
    } catch (const RunError& e) {
        EXPECT_EQ(std::string(e.what()), "kept " + dir.path + "p.z80: it is write-protected; nothing written");
    }
    EXPECT_EQ(dir.read("p.z80"), "; my notes");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.z80"});

    fs::create_symlink(dir.path + "p.z80", dir.path + "q.z80");
    commit({{dir.path + "q.z80", "source"}});
    EXPECT_EQ(dir.read("q.z80"), "source");
    EXPECT_EQ(dir.read("p.z80"), "; my notes");
}

// A Stop seen once the files are written replaces nothing; a side file
// that cannot be written, or that must now be kept, is a warning and the
// other files are put in place all the same.
TEST(OutputFiles, AStopReplacesNothingAndASideFileIsAWarning) {
    TempDir dir;
    dir.write("p.lst", "earlier");
    OutputFiles stopped;
    stopped.add(dir.path + "p.lst", "new");
    EXPECT_TRUE(stopped.commit([] { return true; }).stopped);
    EXPECT_EQ(dir.read("p.lst"), "earlier");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.lst"});

    OutputFiles side;
    side.add(dir.path + "p.lst", "new");
    side.addSide(dir.path + "missing/p.sym", "symbols", {});
    side.addSide(dir.path + "p.sym", "symbols", {[] { return std::string("kept p.sym: it changed"); }});
    const OutputFiles::Outcome outcome = side.commit([] { return false; });
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.warnings, (std::vector<std::string>{"cannot write " + dir.path +
                                                              "missing/p.sym: No such file or directory",
                                                          "kept p.sym: it changed"}));
    EXPECT_EQ(dir.read("p.lst"), "new");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"p.lst"});
}

// A rename that fails puts back the files renamed before it (a link among
// them) and removes every hidden file: the hook makes a folder at the third
// name after the second rename.
std::string folderToMake;
TEST(OutputFiles, AFailedRenamePutsBackTheFilesBeforeIt) {
    TempDir dir;
    dir.write("p.lst", "earlier");
    dir.write("target", "kept");
    fs::create_symlink(dir.path + "target", dir.path + "q.lst");
    folderToMake = dir.path + "p.z80";
    setCommitHook([](int step) {
        if (step == 2) fs::create_directory(folderToMake);
    });
    try {
        commit({{dir.path + "p.lst", "new"}, {dir.path + "q.lst", "new"}, {dir.path + "p.z80", "source"}});
        ADD_FAILURE() << "no failure";
    } catch (const RunError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write " + dir.path + "p.z80: Is a directory");
    }
    setCommitHook(nullptr);
    EXPECT_EQ(dir.read("p.lst"), "earlier");
    EXPECT_EQ(fs::read_symlink(dir.path + "q.lst"), dir.path + "target");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"p.lst", "p.z80", "q.lst", "target"}));
}

}  // namespace
