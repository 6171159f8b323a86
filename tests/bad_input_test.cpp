// Bad inputs, each through the command line and through the Start command:
// every case ends with its status text or an error naming the file, the
// window back to idle, no file beside the input but the intended outputs
// (nothing in TMPDIR either), and the input byte for byte as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sys/wait.h>

#include "base/files.h"
#include "harness.h"

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::test;

namespace {

// A host that knows whether the window is busy, as the buttons would show.
struct WindowObserver : RecordingObserver {
    bool busy = false;
    void enterBusy() override { busy = true; }
    void enterIdle() override { busy = false; }
};

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct CliResult {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs kestrel-cli with TMPDIR set to tmp, which must stay empty.
CliResult runCli(const std::vector<std::string>& args, const std::string& tmp) {
    std::string command = "TMPDIR=" + quoted(tmp) + " " + quoted(KESTREL_CLI);
    for (const std::string& a : args) command += " " + quoted(a);
    command += " 2>&1";
    CliResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.output.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// The last line the command line printed about a file.
std::string lastLineAbout(const std::string& output, const std::string& path) {
    std::string last;
    for (const std::string& line : linesOf(output))
        if (line.rfind(path + ": ", 0) == 0) last = line.substr(path.size() + 2);
    return last;
}

std::vector<std::string> sortedNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder holds the unchanged input and, after a finished run, the
// listing and the source: no work file, nothing else.
void expectOnlyInputAndOutputs(const std::string& folder, const std::string& name, const std::string& content,
                               bool outputs, std::vector<std::string> others = {}) {
    EXPECT_TRUE(readWholeFile(folder + name) == content) << "the input file changed";
    others.push_back(name);
    if (outputs) {
        const std::string base = name.substr(0, name.find('.'));
        others.push_back(base + ".lst");
        others.push_back(base + ".z80");
    }
    std::sort(others.begin(), others.end());
    EXPECT_EQ(sortedNames(folder), others);
}

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);  // the standard fixes its sequence
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(gen() & 0xFF);
    return out;
}

// What header stripping drops at the end of a hex-text program: the End,
// 0000, End lines (with one 3F line break removed) and the checksum that
// linkFile adds.
const std::string kHexTail = "\x3F\xD4\x3F" "0000" "\x3F\xD4";

// A small program of each calculator, to cut and to run.
const std::string kIon83 = linkFile("83", bytes("AF 30 04 49 6F 6E 00 21 35 93 CD 0D 47 C9 48 69 00"));
const std::string kCrash82 = linkFile("82", bytes("D5 00 11 43 72 00 21 2E 93 C9 48 69 00"));
const std::string kIon8xp = linkFile("83", plusBody(bytes("AF 30 49 6F 6E 00 21 2E 93 C9 48 69 00")), true);

struct Case {
    std::string what;
    std::string name;
    std::string content;
    std::string org;  // typed into the origin box; empty keeps the proposal
    RunEnd end;
    std::string message;  // the run's last status text holds this
    std::string inListing = {};  // and the finished listing this
};

const std::string kNotValid = "Not a valid file!";
const std::string kDone = "Done Disassembling";

std::vector<Case> cases() {
    std::vector<Case> out = {
        {"empty file", "empty.83p", "", "", RunEnd::InvalidFile, kNotValid},
        {"random bytes .83p", "random.83p", randomBytes(3000, 1), "", RunEnd::InvalidFile, kNotValid},
        {"random bytes .82p", "random.82p", randomBytes(3000, 2), "", RunEnd::InvalidFile, kNotValid},
        {"random bytes .8xp", "random.8xp", randomBytes(3000, 3), "", RunEnd::InvalidFile, kNotValid},
        {"random bytes .8XP", "random.8XP", randomBytes(3000, 4), "", RunEnd::InvalidFile, kNotValid},
        // Behind a good header, random bytes are machine code like any other.
        {"random body .83p", "rbody.83p", linkFile("83", "\xF3" + randomBytes(3000, 5)), "", RunEnd::Done, kDone},
        {"random body .82p", "rbody.82p", linkFile("82", randomBytes(3000, 6)), "", RunEnd::Done, kDone},
        {"random body .8xp", "rbody.8xp", linkFile("83", plusBody(randomBytes(3000, 7)), true), "", RunEnd::Done,
         kDone},
        // TI-83 TI-BASIC: tokens are bytes like any others, even when the
        // first token is a digit: only a whole body of digit pairs is hex text.
        {"TI-BASIC program", "basic.83p", linkFile("83", bytes("DE 2A 48 49 2A 3F 3E 7E 3F")), "", RunEnd::Done,
         kDone},
        {"TI-BASIC program opening with a digit", "digit.83p", linkFile("83", bytes("39 04 58 3F DE 58 3F DE 2A 48 49 2A 3F")), "",
         RunEnd::Done, kDone},
        // A TI-83 Plus program says what it holds by its first token.
        {"TI-BASIC program .8xp", "basic.8xp", linkFile("83", bytes("DE 2A 48 49 2A 3F"), true), "",
         RunEnd::InvalidFile, "TI-BASIC program: not machine code"},
        {"Axe source .8xp", "axe.8xp", linkFile("83", bytes("3A 45 49 54 3F 30 04 41"), true), "",
         RunEnd::InvalidFile, "TI-BASIC program: not machine code"},
        {"TI-84 Plus CE program", "ce.8xp", linkFile("83", bytes("EF 7B 21 00 00 00 C9"), true), "",
         RunEnd::InvalidFile, "TI-84 Plus CE program: eZ80 code is not supported"},
        {"hex text with other characters", "nonhex.83p", linkFile("83", "21G0Z3C9" + kHexTail), "",
         RunEnd::InvalidFile, "Not an assembly program: nonhex.83p holds text that is not hexadecimal digits"},
        {"hex text with lower-case digits", "lower.83p", linkFile("83", "212e93C9" + kHexTail), "",
         RunEnd::InvalidFile, "Not an assembly program: lower.83p"},
        {"hex text with an odd number of digits", "odd.83p", linkFile("83", "212E93C" + kHexTail), "",
         RunEnd::InvalidFile, "Cut-off program: odd.83p ends in half a byte"},
        {"hex text in a TI-83 Plus file", "odd.8xp",
         linkFile("83", plusBody("C9A\x3F\xD4\x3F" "0000" "\x3F", false), true), "", RunEnd::InvalidFile,
         "Cut-off program: odd.8xp ends in half a byte"},
        {"4 MiB file", "big.83p", linkFile("83", std::string(4 << 20, '\xC9')), "", RunEnd::InvalidFile,
         "Too large for a calculator program: big.83p holds 4194378 bytes"},
        {"origin zz", "zz.83p", kIon83, "zz", RunEnd::BadOrigin, "Origin is not a hexadecimal number: zz"},
        {"origin of nine digits", "nine.83p", kIon83, "123456789", RunEnd::BadOrigin,
         "Origin too long: at most 8 hexadecimal digits"},
        // Addresses past FFFF print with five digits.
        {"origin FFFF", "ffff.83p", kIon83, "FFFF", RunEnd::Done, kDone,
         crlf({" FFFF   AF        xor  a       ", " 10000   3004      jr   nc, Label1", "", "Description:",
               " 10002             .db  \"Ion\", 00h", "", "Label1:", " 10006   213593    ld   hl, 09335h"})},
        {"name with blanks and non-ASCII", "my prog \xC3\xA9\xE2\x82\xAC.83p", kIon83, "", RunEnd::Done, kDone},
    };
    // A file cut at every length below 80 bytes: the signature needs six
    // bytes; from there on the run ends, on a program cut short or empty.
    for (const auto& [kind, name, whole] : {std::tuple{"TI-83 ION", "cut.83p", kIon83},
                                            std::tuple{"TI-82 CrASH", "cut.82p", kCrash82},
                                            std::tuple{"TI-83 Plus ION", "cut.8xp", kIon8xp}})
        for (std::size_t n = 0; n < 80; ++n)
            out.push_back({std::string(kind) + " cut at " + std::to_string(n), name, whole.substr(0, n), "",
                           n < 6 ? RunEnd::InvalidFile : RunEnd::Done, n < 6 ? kNotValid : kDone});
    return out;
}


}  // namespace

TEST(BadInput, StartCommandAnswersEachCase) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunRequest s = selectedRequest(dir, c.name, c.content);
        if (!c.org.empty()) s.originText = c.org;
        WindowObserver host;
        const RunResult r = startCommand(s, host);
        EXPECT_EQ(r.end, c.end) << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(host.statuses.back(), r.message);
        EXPECT_FALSE(host.busy);
        expectOnlyInputAndOutputs(dir.path, c.name, c.content, c.end == RunEnd::Done);
        if (!c.inListing.empty()) {
            EXPECT_NE(dir.read(s.outputs.listing).find(c.inListing), std::string::npos);
        }
    }
}

// Through the command line every case sits in a folder of its own, whose
// name has blanks and non-ASCII characters too.
TEST(BadInput, CommandLineAnswersEachCase) {
    TempDir dir, tmp;
    const std::vector<Case> all = cases();
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < all.size(); ++i) {
        folders.push_back(dir.path + "case " + std::to_string(i) + " \xC3\xBC\xE2\x82\xAC/");
        fs::create_directory(folders.back());
        std::ofstream(folders.back() + all[i].name, std::ios::binary) << all[i].content;
    }
    // One command per origin, with all its files, as a user would give them.
    std::map<std::string, std::vector<std::size_t>> byOrigin;
    for (std::size_t i = 0; i < all.size(); ++i) byOrigin[all[i].org].push_back(i);
    for (const auto& [org, indexes] : byOrigin) {
        std::vector<std::string> args;
        if (!org.empty()) args = {"--org", org};
        bool allDone = true;
        for (const std::size_t i : indexes) {
            args.push_back(folders[i] + all[i].name);
            allDone = allDone && all[i].end == RunEnd::Done;
        }
        const CliResult r = runCli(args, tmp.path);
        EXPECT_EQ(r.status, allDone ? 0 : 1) << r.output;
        for (const std::size_t i : indexes) {
            const Case& c = all[i];
            const std::string& folder = folders[i];
            SCOPED_TRACE(c.what);
            EXPECT_NE(lastLineAbout(r.output, folder + c.name).find(c.message), std::string::npos) << r.output;
            expectOnlyInputAndOutputs(folder, c.name, c.content, c.end == RunEnd::Done);
            if (!c.inListing.empty()) {
                const std::string base = c.name.substr(0, c.name.find('.'));
                EXPECT_NE(readWholeFile(folder + base + ".lst").value_or("").find(c.inListing), std::string::npos);
            }
        }
    }
    EXPECT_TRUE(sortedNames(tmp.path).empty()) << "a file was left in TMPDIR";
}

TEST(BadInput, InputDeletedBetweenSelectionAndStart) {
    TempDir dir, tmp;
    RunRequest s = selectedRequest(dir, "gone.83p", kIon83);
    fs::remove(dir.path + "gone.83p");
    WindowObserver host;
    const RunResult r = startCommand(s, host);
    EXPECT_EQ(r.end, RunEnd::InvalidFile);
    EXPECT_EQ(r.message, "Cannot read gone.83p: No such file or directory");
    EXPECT_FALSE(host.busy);
    EXPECT_TRUE(dir.names().empty());

    const CliResult cli = runCli({dir.path + "gone.83p"}, tmp.path);
    EXPECT_EQ(cli.status, 1);
    EXPECT_EQ(lastLineAbout(cli.output, dir.path + "gone.83p"), "Cannot read gone.83p: No such file or directory");
    EXPECT_TRUE(dir.names().empty());
    EXPECT_TRUE(tmp.names().empty());
}

// Root writes into read-only folders, so there the output folder is a path
// through a plain file, which refuses everyone.
TEST(BadInput, UnwritableOutputFolder) {
    TempDir dir;
    RunRequest s = selectedRequest(dir, "prog.83p", kIon83);
    dir.write("plain", "");
    s.outputDir = dir.path + "plain/";
    WindowObserver host;
    const RunResult r = startCommand(s, host);
    EXPECT_EQ(r.end, RunEnd::Failed);
    EXPECT_EQ(r.message, "  cannot write " + dir.path + "plain/prog.lst: Not a directory");
    EXPECT_FALSE(host.busy);
    expectOnlyInputAndOutputs(dir.path, "prog.83p", kIon83, false, {"plain"});
}

TEST(BadInput, ReadOnlyInputFolder) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir, tmp;
    RunRequest s = selectedRequest(dir, "prog.83p", kIon83);
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    WindowObserver host;
    const RunResult r = startCommand(s, host);
    const CliResult cli = runCli({dir.path + "prog.83p"}, tmp.path);
    fs::permissions(dir.path, fs::perms::owner_all);
    EXPECT_EQ(r.end, RunEnd::Failed);
    EXPECT_EQ(r.message, "  cannot write " + dir.path + "prog.lst: Permission denied");
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(cli.status, 1);
    EXPECT_EQ(lastLineAbout(cli.output, dir.path + "prog.83p"),
              "cannot write " + dir.path + "prog.lst: Permission denied");
    expectOnlyInputAndOutputs(dir.path, "prog.83p", kIon83, false);
    EXPECT_TRUE(tmp.names().empty());
}

TEST(BadInput, OutputNameIsAnExistingFolder) {
    TempDir dir, tmp;
    RunRequest s = selectedRequest(dir, "prog.83p", kIon83);
    fs::create_directory(dir.path + "prog.lst");
    WindowObserver host;
    const RunResult r = startCommand(s, host);
    EXPECT_EQ(r.end, RunEnd::Failed);
    EXPECT_EQ(r.message, "  cannot write " + dir.path + "prog.lst: it is a folder");
    EXPECT_FALSE(host.busy);
    EXPECT_TRUE(fs::is_directory(dir.path + "prog.lst"));
    expectOnlyInputAndOutputs(dir.path, "prog.83p", kIon83, false, {"prog.lst"});

    const CliResult cli = runCli({dir.path + "prog.83p"}, tmp.path);
    EXPECT_EQ(cli.status, 1);
    EXPECT_EQ(lastLineAbout(cli.output, dir.path + "prog.83p"),
              "cannot write " + dir.path + "prog.lst: it is a folder");
    EXPECT_TRUE(fs::is_directory(dir.path + "prog.lst"));
    expectOnlyInputAndOutputs(dir.path, "prog.83p", kIon83, false, {"prog.lst"});
    EXPECT_TRUE(tmp.names().empty());
}

TEST(BadInput, InstructionTableMissing) {
    TempDir dir, tmp, data;
    RunRequest s = selectedRequest(dir, "prog.83p", kIon83);
    s.dataDir = data.path;
    WindowObserver host;
    const RunResult r = startCommand(s, host);
    EXPECT_EQ(r.end, RunEnd::Failed);
    EXPECT_EQ(r.message, "  cannot read the instruction table " + data.path + "tasm80.tab");
    EXPECT_FALSE(host.busy);
    expectOnlyInputAndOutputs(dir.path, "prog.83p", kIon83, false);

    const CliResult cli = runCli({"--data-dir", data.path, dir.path + "prog.83p"}, tmp.path);
    EXPECT_EQ(cli.status, 1);
    EXPECT_EQ(lastLineAbout(cli.output, dir.path + "prog.83p"),
              "cannot read the instruction table " + data.path + "tasm80.tab");
    expectOnlyInputAndOutputs(dir.path, "prog.83p", kIon83, false);
    EXPECT_TRUE(tmp.names().empty());
}

// Without its include file a run still finishes, with numbers for the
// system addresses, and says which file it missed.
TEST(BadInput, IncludeFileMissing) {
    TempDir dir, tmp, data;
    data.write("tasm80.tab", dataFile("tasm80.tab"));
    RunRequest s = selectedRequest(dir, "prog.83p", kIon83);
    s.options.ti83Equates = Ti83Equates::TiAsm;
    s.dataDir = data.path;
    WindowObserver host;
    const RunResult r = startCommand(s, host);
    EXPECT_EQ(r.end, RunEnd::Done);
    EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(),
                        "  Include file ti83asm.inc not found: no equates"),
              host.statuses.end());
    EXPECT_FALSE(host.busy);
    EXPECT_NE(dir.read("prog.z80").find("call 0470Dh"), std::string::npos);
    expectOnlyInputAndOutputs(dir.path, "prog.83p", kIon83, true);
    EXPECT_EQ(data.names(), std::vector<std::string>{"tasm80.tab"});

    fs::remove(dir.path + "prog.lst");
    fs::remove(dir.path + "prog.z80");
    const CliResult cli = runCli({"--data-dir", data.path, dir.path + "prog.83p"}, tmp.path);
    EXPECT_EQ(cli.status, 0);
    EXPECT_NE(cli.output.find(dir.path + "prog.83p: Include file ti83asm.inc not found: no equates"),
              std::string::npos);
    expectOnlyInputAndOutputs(dir.path, "prog.83p", kIon83, true);
    EXPECT_TRUE(tmp.names().empty());
}
