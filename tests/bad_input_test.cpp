// Bad inputs, each through the command line and through the Start command:
// every case ends with its exit status and its status text or an error
// naming the file, the window back to idle, and nothing changed in the
// input's folder, its parent or TMPDIR but the intended outputs (so the
// input byte for byte as it was).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>

#include "base/files.h"
#include "file_safety.h"
#include "harness.h"

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::test;

namespace {

// The outputs a finished run writes for the input: its listing and source,
// as paths relative to the sandbox's parent.
std::vector<std::string> outputsOf(const Sandbox& box, const std::string& folder, const std::string& name) {
    const std::string base = name.substr(0, name.find('.'));
    return {box.relative(folder + base + ".lst"), box.relative(folder + base + ".z80"),
            box.relative(folder + base + ".sym")};
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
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

// Prepares a case's folder after its input is written: a FIFO or a link
// in the input's place, a protected output...
using Setup = std::function<void(const std::string& folder, const std::string& name)>;

// In names, messages and changes, {dir} stands for the case's folder and
// {parent} for the folder above it, each ending in "/".
std::string placed(std::string text, const std::string& dir, const std::string& parent) {
    for (const auto& [mark, path] : {std::pair{std::string("{dir}"), dir}, {std::string("{parent}"), parent}})
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), path);
    return text;
}

// How a case is run besides its input, alike through both front ends: the
// command line runs in the parent folder, and the Start command takes
// names with a folder part from there too.
struct Way {
    std::optional<std::string> list = {}, source = {};  // output names; nothing: the proposed ones
    bool noClobber = false;
    // Inputs given to the same command before this one, in the same
    // folder (the command line only: the window runs one file at a time).
    std::vector<std::pair<std::string, std::string>> earlier = {};
    CliSetting::Stderr stderrTo = CliSetting::Stderr::Captured;  // the command line only
    // Permissions hold even under root: the command line runs without
    // root's power, the Start command (in the test's process) is skipped.
    bool asPlainUser = false;
    // The Start command only: the command line walks a folder given as an
    // input (InputKinds.FolderWalkEndsWithASummary).
    bool startOnly = false;
};

struct Case {
    std::string what;
    std::string name;
    std::string content;
    std::string org;  // typed into the origin box; empty keeps the proposal
    RunEnd end;
    std::string message;  // the run's last status text holds this
    std::string inListing = {};  // and the finished listing this
    Setup setup = {};
    Way way = {};
    // The paths the run adds or changes, relative to the case's folder;
    // nothing: the listing and the source when the run is done.
    std::optional<std::vector<std::string>> changes = {};
    std::string alsoSays = {};  // a status text shown before the last
    std::string shownAs = {};   // the name as the command line prints it, when not as it is
};

bool cliOnly(const Case& c) { return !c.way.earlier.empty() || c.way.stderrTo != CliSetting::Stderr::Captured; }
bool plainWay(const Case& c) {
    return !c.way.list && !c.way.source && !c.way.noClobber && !cliOnly(c) && !c.way.asPlainUser && !c.way.startOnly;
}
bool succeeds(RunEnd end) { return end == RunEnd::Done || end == RunEnd::Kept; }

// What the run is to add or change, relative to the sandbox's parent.
std::vector<std::string> intendedChanges(const Case& c, const Sandbox& box, const std::string& folder) {
    std::vector<std::string> out;
    if (c.changes) {
        for (const std::string& path : *c.changes)
            out.push_back(box.relative(fs::path(folder + path).lexically_normal().string()));
    } else if (c.end == RunEnd::Done) {
        out = outputsOf(box, folder, c.name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Writes the case's input (and the inputs before it) and prepares its folder.
void lay(const Case& c, const std::string& folder) {
    for (const auto& [name, content] : c.way.earlier) std::ofstream(folder + name, std::ios::binary) << content;
    std::ofstream(folder + c.name, std::ios::binary) << c.content;
    if (c.setup) c.setup(folder, c.name);
}

void removeInput(const std::string& folder, const std::string& name) { fs::remove(folder + name); }

void replaceWithFifo(const std::string& folder, const std::string& name) {
    fs::remove(folder + name);
    mkfifo((folder + name).c_str(), 0644);
}

void replaceWithFolder(const std::string& folder, const std::string& name) {
    fs::remove(folder + name);
    fs::create_directory(folder + name);
}

Setup replaceWithLinkTo(const std::string& target) {
    return [target](const std::string& folder, const std::string& name) {
        fs::remove(folder + name);
        fs::create_symlink(target, folder + name);
    };
}

// A sparse file: its size says a gigabyte, its disk holds nothing.
void growToAGigabyte(const std::string& folder, const std::string& name) {
    fs::resize_file(folder + name, std::uintmax_t{1} << 30);
}

void lockInput(const std::string& folder, const std::string& name) {
    fs::permissions(folder + name, fs::perms::none);
}

void lockFolder(const std::string& folder, const std::string&) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
}

Setup writeFile(const std::string& path, const std::string& content, fs::perms perms = fs::perms::unknown) {
    return [=](const std::string& folder, const std::string&) {
        std::ofstream(folder + path, std::ios::binary) << content;
        if (perms != fs::perms::unknown) fs::permissions(folder + path, perms);
    };
}

Setup makeFolder(const std::string& path) {
    return [path](const std::string& folder, const std::string&) { fs::create_directories(folder + path); };
}

// A sound link file with a second variable, a list of two numbers, after
// its program.
std::string withSecondVariable(const std::string& file) {
    const std::string list = std::string("\x02\x00", 2) + std::string(18, '\x11');
    const std::string length = {static_cast<char>(list.size()), '\0'};
    const std::string variable = "\x0B" + std::string(1, '\0') + length + "\x01L1" + std::string(6, '\0') + length + list;
    const std::string two = file.substr(0, file.size() - 2) + variable + std::string(2, '\0');
    return withWord(two, 53, two.size() - 57);
}

const std::string kNotValid = "Not a valid file!";
const std::string kDone = "Done Disassembling";
const std::string kSealed = sealed(kIon83);

std::vector<Case> cases() {
    using Stderr = CliSetting::Stderr;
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
        {"TI-84 Plus CE program", "ce.8xp", linkFile("83", bytes("EF 7B 21 00 00 00 C9"), true), "", RunEnd::Done,
         kDone},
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
        // A Z80 program ends at FFFF at the latest: no five-digit addresses,
        // no wrap to 0000.
        {"origin FFFF", "ffff.83p", kIon83, "FFFF", RunEnd::BadOrigin,
         "Origin too high: a program of 17 bytes at FFFF runs past FFFF"},
        {"origin FFF0, one byte too high", "high1.83p", kIon83, "fff0", RunEnd::BadOrigin,
         "Origin too high: a program of 17 bytes at FFF0 runs past FFFF"},
        {"origin FFEF, the last that fits", "top.83p", kIon83, "FFEF", RunEnd::Done, kDone,
         crlf({" FFEF   AF        xor  a       ", " FFF0   3004      jr   nc, Label1"})},
        {"origin 10000", "past.83p", kIon83, "10000", RunEnd::BadOrigin,
         "Origin too high: a program of 17 bytes at 10000 runs past FFFF"},
        {"origin FFFFFFFF", "wrap.83p", kIon83, "FFFFFFFF", RunEnd::BadOrigin,
         "Origin too high: a program of 17 bytes at FFFFFFFF runs past FFFF"},
        {"name with blanks and non-ASCII", "my prog \xC3\xA9\xE2\x82\xAC.83p", kIon83, "", RunEnd::Done, kDone},
        {"input deleted between selection and Start", "gone.83p", kIon83, "", RunEnd::InvalidFile,
         "Cannot read gone.83p: No such file or directory", {}, removeInput},
        {"control characters in the name", "evil\x1B[2J\nok.83p", "", "", RunEnd::InvalidFile, kNotValid, {}, {},
         {}, {}, {}, "evil\\e[2J\\nok.83p"},
        // Only regular files are read: one stat of the open file tells the
        // kind and the size, and nothing is read of any other.
        {"input that is a FIFO", "fifo.83p", kIon83, "", RunEnd::InvalidFile, "Not a regular file: fifo.83p is a FIFO",
         {}, replaceWithFifo},
        {"input that is a link to /dev/zero", "zero.83p", kIon83, "", RunEnd::InvalidFile,
         "Not a regular file: zero.83p is a link to a character device", {}, replaceWithLinkTo("/dev/zero")},
        {"input that is a folder", "folder.83p", kIon83, "", RunEnd::InvalidFile,
         "Not a regular file: folder.83p is a folder", {}, replaceWithFolder, {.startOnly = true}},
        {"sparse file of 1 GiB", "sparse.83p", kIon83, "", RunEnd::InvalidFile,
         "Too large for a calculator program: sparse.83p holds 1073741824 bytes", {}, growToAGigabyte},
        {"unreadable input", "locked.83p", kIon83, "", RunEnd::InvalidFile,
         "Cannot read locked.83p: Permission denied", {}, lockInput, {.asPlainUser = true}},
        // Outputs: never into a file the user cannot replace, nor over
        // another input's outputs of the same command.
        {"output name that is a folder", "prog.83p", kIon83, "", RunEnd::Failed,
         "cannot write {dir}prog.lst: it is a folder", {}, makeFolder("prog.lst")},
        {"read-only input folder", "prog.83p", kIon83, "", RunEnd::Failed,
         "cannot write {dir}prog.lst: Permission denied", {}, lockFolder, {.asPlainUser = true}},
        {"write-protected source", "game.83p", kIon83, "", RunEnd::Failed,
         "kept {dir}game.z80: it is write-protected; nothing written", {},
         writeFile("game.z80", "; my notes\n", fs::perms::owner_read | fs::perms::group_read)},
        {"--no-clobber and an existing listing", "prog.83p", kIon83, "", RunEnd::Kept,
         "kept {dir}prog.lst: it exists; nothing written", {}, writeFile("prog.lst", "earlier"),
         {.noClobber = true}},
        {"--no-clobber and no outputs yet", "prog.83p", kIon83, "", RunEnd::Done, kDone, {}, {}, {.noClobber = true}},
        {"two versions of a game", "game.v2.8xp", kIon8xp, "", RunEnd::Failed,
         "kept {dir}game.lst: it is the output of {dir}game.v1.8xp; nothing written", {}, {},
         {.earlier = {{"game.v1.8xp", kIon8xp}}}, std::vector<std::string>{"game.lst", "game.z80", "game.v1.sym"}},
        {"a TI-83 and a TI-83 Plus program of one name", "prog.8xp", kIon8xp, "", RunEnd::Failed,
         "kept {dir}prog.lst: it is the output of {dir}prog.83p; nothing written", {}, {},
         {.earlier = {{"prog.83p", kIon83}}}, std::vector<std::string>{"prog.lst", "prog.z80", "prog.sym"}},
        {"--source out.z80 with two inputs", "b.83p", kIon83, "", RunEnd::Failed,
         "kept {dir}out.z80: it is the output of {dir}a.83p; nothing written", {}, {},
         {.source = "out.z80", .earlier = {{"a.83p", kIon83}}}, std::vector<std::string>{"a.lst", "out.z80", "a.sym"}},
        // The symbol file is an output like the others: never the input,
        // never read through a link at its name, which it replaces.
        {"a hard link to the input at the symbol file's name", "prog.83p", kIon83, "", RunEnd::InvalidNames,
         "Invalid File Name: the symbol file {dir}prog.sym is the input {dir}prog.83p", {},
         [](const std::string& folder, const std::string& name) {
             fs::create_hard_link(folder + name, folder + "prog.sym");
         }},
        {"a link at the symbol file's name", "prog.83p", kIon83, "", RunEnd::Done, kDone, {},
         [](const std::string& folder, const std::string&) {
             std::ofstream(folder + "private", std::ios::binary) << "9327 name secret\n";
             fs::permissions(folder + "private", fs::perms::owner_read | fs::perms::owner_write);
             fs::create_symlink(folder + "private", folder + "prog.sym");
         },
         {}, std::nullopt, "prog.sym not read: it is a link; the symbol file replaces it"},
        {"an input named like the unsquished text", "X.txt", kIon83, "", RunEnd::Done, kDone, {}, {}, {},
         std::vector<std::string>{"X.lst", "X.z80", "X.sym"}},
        // Output names: a folder part is taken from the current folder.
        {"--list with a folder part", "prog.83p", kIon83, "", RunEnd::Done, kDone, {}, makeFolder("../out"),
         {.list = "out/p.lst"}, std::vector<std::string>{"../out/p.lst", "prog.z80", "prog.sym"}},
        {"--source with an absolute path", "prog.83p", kIon83, "", RunEnd::Done, kDone, {}, makeFolder("../abs"),
         {.source = "{parent}abs/p.z80"}, std::vector<std::string>{"prog.lst", "../abs/p.z80", "../abs/prog.sym"}},
        {"--list into a missing folder", "prog.83p", kIon83, "", RunEnd::Failed,
         "cannot write {parent}missing/p.lst: No such file or directory", {}, {}, {.list = "missing/p.lst"}},
        {"empty listing name", "prog.83p", kIon83, "", RunEnd::InvalidNames,
         "Invalid File Name: the listing's name is empty", {}, {}, {.list = ""}},
        {"listing name ending in a slash", "prog.83p", kIon83, "", RunEnd::InvalidNames,
         "Invalid File Name: the listing's name out/ ends in a slash: it names a folder", {}, {}, {.list = "out/"}},
        {"source name that is the input", "prog.83p", kIon83, "", RunEnd::InvalidNames,
         "Invalid File Name: the source {dir}prog.83p is the input {dir}prog.83p", {}, {}, {.source = "{dir}prog.83p"}},
        // Status lines nobody reads cost nothing but themselves.
        {"stderr a pipe nobody reads", "prog.83p", kIon83, "", RunEnd::Done, "", {}, {},
         {.stderrTo = Stderr::ClosedPipe}},
        {"stderr a pipe nobody reads, bad input", "empty.83p", "", "", RunEnd::InvalidFile, "", {}, {},
         {.stderrTo = Stderr::ClosedPipe}},
        {"stderr closed", "prog.83p", kIon83, "", RunEnd::Done, "", {}, {}, {.stderrTo = Stderr::Closed}},
        // A damaged link file is named; its program is disassembled as ever.
        {"sound link file", "sound.83p", kSealed, "", RunEnd::Done, kDone},
        {"wrong checksum", "sum.83p", withWord(kSealed, kSealed.size() - 2, 0x1234, false), "", RunEnd::Done, kDone,
         {}, {}, {}, {}, "sum.83p is damaged: its checksum is 1234h, its data sums to 070Dh"},
        {"data length past the file's end", "long.83p", withWord(kSealed, 53, 0x99, false), "", RunEnd::Done, kDone,
         {}, {}, {}, {}, "long.83p is damaged: its header gives 153 bytes of data, the file holds 34 bytes"},
        {"variable length past the file's end", "var.83p", withWord(withWord(kSealed, 57, 40), 68, 40), "",
         RunEnd::Done, kDone, {}, {}, {}, {},
         "var.83p is damaged: its variable's length says 40 bytes, the file holds 19 bytes"},
        {"a second variable", "two.83p", withSecondVariable(kSealed), "", RunEnd::Done, kDone, {}, {}, {}, {},
         "Skipped in two.83p: L1 (a list)"},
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


// The command-line options of a case's way.
std::vector<std::string> optionsOf(const Case& c, const std::string& dir, const std::string& parent) {
    std::vector<std::string> out;
    if (!c.org.empty()) out = {"--org", c.org};
    if (c.way.list) out.insert(out.end(), {"--list", placed(*c.way.list, dir, parent)});
    if (c.way.source) out.insert(out.end(), {"--source", placed(*c.way.source, dir, parent)});
    if (c.way.noClobber) out.push_back("--no-clobber");
    return out;
}

// What the command line said about a case in the folder dir.
void expectCliSaid(const Case& c, const std::string& output, const std::string& dir, const std::string& parent) {
    for (const char ch : output) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << output;
    if (c.way.stderrTo != CliSetting::Stderr::Captured) return;
    const std::string path = dir + (c.shownAs.empty() ? c.name : c.shownAs);
    EXPECT_NE(lastLineAbout(output, path).find(placed(c.message, dir, parent)), std::string::npos) << output;
    if (!c.alsoSays.empty()) {
        EXPECT_NE(output.find(path + ": " + c.alsoSays), std::string::npos) << output;
    }
    if (c.end != RunEnd::Done) {
        EXPECT_EQ(output.find(path + ": " + kDone), std::string::npos) << output;
    }
    if (!c.inListing.empty()) {
        const std::string base = c.name.substr(0, c.name.find('.'));
        EXPECT_NE(readWholeFile(dir + base + ".lst").value_or("").find(c.inListing), std::string::npos);
    }
}

// The request for prog.83p, a TI-83 program that uses its equates, in the
// sandbox's folder, with the data files of `data`.
RunRequest requestWithData(const Sandbox& box, const TempDir& data) {
    RunRequest s = selectedRequest(box.folder, "prog.83p", kIon83);
    s.options.ti83Equates = Ti83Equates::TiAsm;
    s.dataDir = data.path;
    return s;
}

}  // namespace

TEST(BadInput, StartCommandAnswersEachCase) {
    for (const Case& c : cases()) {
        if (cliOnly(c) || (c.way.asPlainUser && geteuid() == 0)) continue;
        SCOPED_TRACE(c.what);
        Sandbox box;
        const std::string& dir = box.folder.path;
        const std::string& parent = box.parent.path;
        RunRequest s = selectedRequest(box.folder, c.name, c.content);
        if (c.setup) c.setup(dir, c.name);
        if (!c.org.empty()) s.originText = c.org;
        if (c.way.list) s.outputs.listing = placed(*c.way.list, dir, parent);
        if (c.way.source) s.outputs.source = placed(*c.way.source, dir, parent);
        s.currentDir = parent;
        s.keepExisting = c.way.noClobber;
        const Snapshot before = box.snapshot();
        RecordingReport host;
        const RunResult r = [&] {
            const TmpdirSetting tmp(box.tmp);
            return startCommand(s, host);
        }();
        EXPECT_EQ(r.end, c.end) << r.message;
        EXPECT_NE(r.message.find(placed(c.message, dir, parent)), std::string::npos) << r.message;
        EXPECT_EQ(host.statuses.back(), r.message);
        auto said = [&](const std::string& text) {
            return std::any_of(host.statuses.begin(), host.statuses.end(),
                               [&](const std::string& status) { return status.find(text) != std::string::npos; });
        };
        if (!c.alsoSays.empty()) {
            EXPECT_TRUE(said(c.alsoSays)) << c.alsoSays;
        }
        if (c.end != RunEnd::Done) {
            EXPECT_FALSE(said(kDone));
        }
        EXPECT_EQ(changedPaths(before, box.snapshot()), intendedChanges(c, box, dir));
        if (!c.inListing.empty()) {
            EXPECT_NE(box.folder.read(s.outputs.listing).find(c.inListing), std::string::npos);
        }
    }
}

// Through the command line the plain cases of one origin run in one
// command, as a user would give them, each in a folder of its own whose
// name has blanks and non-ASCII characters too; a case with options,
// earlier inputs or another stderr runs in a command of its own, in the
// parent of its folder.
TEST(BadInput, CommandLineAnswersEachCase) {
    const std::vector<Case> all = cases();
    Sandbox box;
    std::vector<std::string> folders(all.size());
    std::map<std::string, std::vector<std::size_t>> byOrigin;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!plainWay(all[i])) continue;
        folders[i] = box.folder.path + "case " + std::to_string(i) + " \xC3\xBC\xE2\x82\xAC/";
        fs::create_directory(folders[i]);
        lay(all[i], folders[i]);
        byOrigin[all[i].org].push_back(i);
    }
    for (const auto& [org, indexes] : byOrigin) {
        std::vector<std::string> args;
        if (!org.empty()) args = {"--org", org};
        bool allDone = true;
        std::vector<std::string> intended;
        for (const std::size_t i : indexes) {
            args.push_back(folders[i] + all[i].name);
            allDone = allDone && succeeds(all[i].end);
            intended = intended + intendedChanges(all[i], box, folders[i]);
        }
        const Snapshot before = box.snapshot();
        const CliResult r = runCli(args, box.tmp);
        EXPECT_EQ(r.status, allDone ? 0 : 1) << r.output;
        EXPECT_EQ(changedPaths(before, box.snapshot()), sorted(intended));
        for (const std::size_t i : indexes) {
            SCOPED_TRACE(all[i].what);
            expectCliSaid(all[i], r.output, folders[i], box.folder.path);
        }
    }
    for (const Case& c : all) {
        if (plainWay(c) || c.way.startOnly) continue;
        SCOPED_TRACE(c.what);
        Sandbox own;
        const std::string& dir = own.folder.path;
        lay(c, dir);
        std::vector<std::string> args = optionsOf(c, dir, own.parent.path);
        for (const auto& [name, content] : c.way.earlier) args.push_back(dir + name);
        args.push_back(dir + c.name);
        const Snapshot before = own.snapshot();
        const CliResult r = runCli(args, own.tmp, {own.parent.path, c.way.asPlainUser, c.way.stderrTo});
        EXPECT_EQ(r.status, succeeds(c.end) ? 0 : 1) << r.output;
        EXPECT_EQ(r.killedBy, 0);
        EXPECT_EQ(changedPaths(before, own.snapshot()), intendedChanges(c, own, dir));
        expectCliSaid(c, r.output, dir, own.parent.path);
    }
}

// Root writes into read-only folders, so there the output folder is a path
// through a plain file, which refuses everyone.
TEST(BadInput, UnwritableOutputFolder) {
    Sandbox box;
    RunRequest s = selectedRequest(box.folder, "prog.83p", kIon83);
    box.folder.write("plain", "");
    s.outputDir = box.folder.path + "plain/";
    const Snapshot before = box.snapshot();
    RecordingReport host;
    const RunResult r = startCommand(s, host);
    EXPECT_EQ(r.end, RunEnd::Failed);
    EXPECT_EQ(r.message, "  cannot write " + box.folder.path + "plain/prog.lst: Not a directory");
    EXPECT_EQ(changedPaths(before, box.snapshot()), std::vector<std::string>{});
}

TEST(BadInput, InstructionTableMissing) {
    Sandbox box;
    TempDir data;
    RunRequest s = selectedRequest(box.folder, "prog.83p", kIon83);
    s.dataDir = data.path;
    const Snapshot before = box.snapshot();
    RecordingReport host;
    const RunResult r = startCommand(s, host);
    EXPECT_EQ(r.end, RunEnd::Failed);
    EXPECT_EQ(r.message.rfind("  cannot read the instruction table " + data.path + "tasm80.tab", 0), 0u) << r.message;

    const CliResult cli = runCli({"--data-dir", data.path, box.folder.path + "prog.83p"}, box.tmp);
    EXPECT_EQ(cli.status, 1);
    EXPECT_EQ(lastLineAbout(cli.output, box.folder.path + "prog.83p")
                  .rfind("cannot read the instruction table " + data.path + "tasm80.tab", 0),
              0u)
        << cli.output;
    EXPECT_EQ(changedPaths(before, box.snapshot()), std::vector<std::string>{});
}

// Without its include file a run still finishes, with numbers for the
// system addresses, and says which file it missed.
TEST(BadInput, IncludeFileMissing) {
    Sandbox box;
    TempDir data;
    data.write("tasm80.tab", dataFile("tasm80.tab"));
    const RunRequest s = requestWithData(box, data);
    const Snapshot before = box.snapshot();
    RecordingReport host;
    const RunResult r = startCommand(s, host);
    EXPECT_EQ(r.end, RunEnd::Done);
    EXPECT_EQ(r.message, "  Done Disassembling (no equates: ti83asm.inc not found)");
    EXPECT_NE(std::find(host.statuses.begin(), host.statuses.end(),
                        "  Include file ti83asm.inc not found: no equates"),
              host.statuses.end());
    EXPECT_NE(box.folder.read("prog.z80").find("call 0470Dh"), std::string::npos);
    EXPECT_EQ(changedPaths(before, box.snapshot()), sorted(outputsOf(box, box.folder.path, "prog.83p")));
    EXPECT_EQ(data.names(), std::vector<std::string>{"tasm80.tab"});

    fs::remove(box.folder.path + "prog.lst");
    fs::remove(box.folder.path + "prog.z80");
    const CliResult cli = runCli({"--data-dir", data.path, box.folder.path + "prog.83p"}, box.tmp);
    EXPECT_EQ(cli.status, 0);
    EXPECT_NE(cli.output.find(box.folder.path + "prog.83p: Include file ti83asm.inc not found: no equates"),
              std::string::npos);
    EXPECT_EQ(changedPaths(before, box.snapshot()), sorted(outputsOf(box, box.folder.path, "prog.83p")));
}

// A path that names no file is refused, named as it was given, and the
// command goes on with the next.
TEST(BadInput, CommandLinePathsThatNameNoFile) {
    Sandbox box;
    box.folder.write("prog.83p", kIon83);
    fs::create_directory(box.folder.path + "sub");
    box.folder.write("sub/inner.83p", kIon83);
    const Snapshot before = box.snapshot();
    // A path ending in a slash names a folder, which is walked: the
    // command ends with the summary table, the empty path's row saying why.
    const CliResult r = runCli({"", box.folder.path + "sub/", box.folder.path + "prog.83p"}, box.tmp);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("an empty path names no file"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("2 programs disassembled, 1 files or variables not taken"), std::string::npos) << r.output;
    EXPECT_EQ(changedPaths(before, box.snapshot()), sorted(outputsOf(box, box.folder.path, "prog.83p") +
                                                           outputsOf(box, box.folder.path + "sub/", "inner.83p")));
}

// Data files are read like inputs: a FIFO or a link to a device in their
// place is refused at once, never waited on or read without end.
TEST(BadInput, DataFilesThatAreNoRegularFiles) {
    for (const bool tableToo : {true, false}) {
        SCOPED_TRACE(tableToo ? "tasm80.tab a FIFO" : "ti83asm.inc a link to /dev/zero");
        Sandbox box;
        TempDir data;
        if (tableToo)
            mkfifo((data.path + "tasm80.tab").c_str(), 0644);
        else
            data.write("tasm80.tab", dataFile("tasm80.tab"));
        fs::create_symlink("/dev/zero", data.path + "ti83asm.inc");
        const RunRequest s = requestWithData(box, data);
        const Snapshot before = box.snapshot();
        RecordingReport host;
        const RunResult r = startCommand(s, host);
        EXPECT_EQ(r.end, tableToo ? RunEnd::Failed : RunEnd::Done) << r.message;
        const std::string missed = tableToo ? "tasm80.tab" : "ti83asm.inc";
        EXPECT_TRUE(std::any_of(host.statuses.begin(), host.statuses.end(),
                                [&](const std::string& status) { return status.find(missed) != std::string::npos; }));
        EXPECT_EQ(changedPaths(before, box.snapshot()),
                  tableToo ? std::vector<std::string>{} : sorted(outputsOf(box, box.folder.path, "prog.83p")));
    }
}

// SIGINT and SIGTERM end the command like Stop: the file under way gets no
// output, the files after it are not started, no new file is left half
// written, and the exit status says which signal it was.
TEST(BadInput, SignalEndsTheCommandCleanly) {
    const std::string program = linkFile("83", "\xF3" + randomBytes(60000, 8));
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        Sandbox box;
        std::vector<std::string> args = {"--quiet", "--org", "0"};  // 60001 bytes fit below FFFF from 0
        constexpr int kFiles = 60;
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "p" + std::to_string(i) + ".83p";
            box.folder.write(name, program);
            args.push_back(box.folder.path + name);
        }
        const Snapshot before = box.snapshot();
        // The signal comes once the first outputs are in place, in the
        // middle of a later run.
        auto signalOnceStarted = [&](pid_t pid) {
            for (int wait = 0; wait < 1000 && !box.folder.exists("p0.z80"); ++wait) usleep(10000);
            usleep(30000);
            kill(pid, signal);
        };
        const CliResult r = runCli(args, box.tmp, {.meanwhile = signalOnceStarted});
        EXPECT_EQ(r.status, 128 + signal) << r.output;
        EXPECT_EQ(r.killedBy, 0) << "the command did not end by itself";
        const std::vector<std::string> changed = changedPaths(before, box.snapshot());
        std::size_t done = 0;
        while (done < kFiles && box.folder.exists("p" + std::to_string(done) + ".lst")) ++done;
        EXPECT_GE(done, 1u);
        EXPECT_LT(done, static_cast<std::size_t>(kFiles)) << "the command ended before the signal";
        // Whole pairs of outputs for the first files, nothing else.
        std::vector<std::string> intended;
        for (std::size_t i = 0; i < done; ++i)
            intended = intended + outputsOf(box, box.folder.path, "p" + std::to_string(i) + ".83p");
        EXPECT_EQ(changed, sorted(intended));
    }
}
