// Inputs made to hurt a run, through the command line as a user gives them:
// a shell header that once hung the run, look-alikes of a shell header,
// lengths that disagree, data files and symbol files with rows that cannot
// be, names the source cannot take, bytes that would drive the terminal, and
// messages a crafted file could make endless. Each case checks the exit
// status, what stderr says (and does not say), and a before/after snapshot
// of the input's folder, its parent and TMPDIR.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/files.h"
#include "base/run_error.h"
#include "file_safety.h"
#include "harness.h"
#include "isa/instruction_table.h"

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::test;

namespace {

// A TI-83 Plus program of these bytes after the token, sealed as a
// calculator writes it.
std::string plusProgram(const std::string& hex) { return sealed(linkFile("83", plusBody(bytes(hex)), true)); }

// A DoorsCS header whose icon pointer (9DA1h) names the program's last byte,
// an odd one: the icon's rows ran out of bytes and the header never ended.
const std::string kDoorsIconAtEnd = plusProgram("AA C9 18 10 A1 9D 00 00 A1 9D 00 00 FF");

// or a / jr z,+4 / nop / nop / ld sp,933Eh / ld a,0 / ret / "Desc",0: the
// second byte is that of an SOS header's jr z, the first no SOS header's.
const std::string kOrJrZ = sealed(linkFile("83", bytes("B7 28 04 00 00 31 93 3E 00 C9 44 65 73 63 00")));

// ld hl,8440h / ld de,8441h / ret, whose addresses a test include file names.
const std::string kLoads83 = sealed(linkFile("83", bytes("21 40 84 11 41 84 C9")));

// The program's length word (offset 72 of a TI-83 Plus link file) one
// byte short of its variable: the last byte, the ret, is no longer dropped.
const std::string kShortLength = withWord(plusProgram("21 00 00 C9"), 72, 5);

// A link file of the program and then `count` list variables.
std::string withLists(const std::string& file, std::size_t count) {
    const std::string list = std::string("\x01\x00", 2) + std::string(9, '\x11');
    const std::string length = {static_cast<char>(list.size()), '\0'};
    std::string all = file.substr(0, file.size() - 2);
    for (std::size_t i = 0; i < count; ++i)
        all += "\x0B" + std::string(1, '\0') + length + "\x01L" + std::to_string(i % 10) + std::string(6, '\0') + length +
               list;
    all += std::string(2, '\0');
    return withWord(all, 53, all.size() - 57);
}

// A squished TI-83 program of n bytes (nop after nop, then ret).
std::string largeProgram(std::size_t n) { return sealed(linkFile("83", std::string(n - 1, '\0') + "\xC9")); }

// p.83p and the project's data files, with one file replaced.
std::vector<std::pair<std::string, std::string>> dataWith(const std::string& name, const std::string& text) {
    std::vector<std::pair<std::string, std::string>> files = {{"p.83p", kLoads83}};
    for (const char* file : {"tasm80.tab", "undocumented.tab", "ti83asm.inc", "ti83plus.inc"})
        files.emplace_back(std::string("data/") + file, file == name ? text : dataFile(file));
    return files;
}

struct CliCase {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;  // in the case's folder, the input first
    std::vector<std::string> args;                           // run in the case's folder
    int status;
    std::vector<std::string> says;     // each stands in the output
    std::vector<std::string> saysNot;  // none does
    std::vector<std::string> changes;  // the paths added or changed, relative to the folder
    std::string inSource = {};         // the finished source holds this
};

const std::vector<std::string> kDone = {"Done Disassembling"};

std::vector<std::string> outputsOf(const std::string& base) { return {base + ".lst", base + ".sym", base + ".z80"}; }

std::vector<CliCase> cliCases() {
    const std::string tasm = dataFile("tasm80.tab");
    return {
        {"a DoorsCS icon pointer at the last, odd byte", {{"dcs.8xp", kDoorsIconAtEnd}}, {"dcs.8xp"}, 0,
         {"DoorsCS Program", "Done Disassembling"}, {}, outputsOf("dcs"), ".db  0FFh"},
        {"or a / jr z is code, not an SOS header", {{"orz.83p", kOrJrZ}}, {"orz.83p"}, 0, kDone, {"SOS File"},
         outputsOf("orz"), "     or   a       \r\n     jr   z, Label"},
        {"a program length one byte short of its variable", {{"short.8xp", kShortLength}}, {"short.8xp"}, 0,
         {"short.8xp is damaged: its program's length says 5 bytes, its variable holds 6 bytes: all 6 bytes are read",
          "Done Disassembling"},
         {}, outputsOf("short"), "     ret"},
        {"an instruction table row given twice",
         dataWith("tasm80.tab", tasm + "nop             00     1\n"),
         {"--data-dir", "data", "p.83p"}, 1,
         {"Bad instruction table data/tasm80.tab line " +
          std::to_string(std::count(tasm.begin(), tasm.end(), '\n') + 1) + ": opcode 00 is on line 2 already"},
         kDone, {}},
        {"an undocumented row with a documented opcode",
         dataWith("undocumented.tab", dataFile("undocumented.tab") + "xx  a   C9  1\n"),
         {"--data-dir", "data", "p.83p"}, 1,
         {"Bad instruction table data/undocumented.tab line", ": opcode C9 is on data/tasm80.tab line"}, kDone, {}},
        {"include names that are a register's or not ASCII",
         dataWith("ti83asm.inc", "hl equ 8440h\ncaf\xC3\xA9 equ 8441h\nscore equ 8442h\n"),
         {"--data-dir", "data", "--equates83", "tiasm", "p.83p"}, 0, kDone, {}, outputsOf("p"),
         "     ld   hl, 08440h\r\n     ld   de, 08441h"},
        {"END, equ and EQU as symbol names",
         {{"p.83p", kLoads83}, {"p.sym", "9327 name END\n932A name equ\n932D name EQU\n9328 name endif\n"}},
         {"p.83p"}, 0,
         {"p.sym line 1: the assembler keeps this word for itself: END",
          "p.sym line 2: the assembler keeps this word for itself: equ",
          "p.sym line 3: the assembler keeps this word for itself: EQU",
          "p.sym line 4: the assembler keeps this word for itself: endif", "Done Disassembling"},
         {}, {"p.lst", "p.z80"}},
        {"a name above FFFFh, pointers on the last byte, a name for a value an equate names",
         {{"p.83p", kLoads83}, {"p.sym", "12345 name far\n932D pointers 2\n9000 equ other\n9000 name near\n"}},
         {"p.83p"}, 0,
         {"p.sym line 1: 12345 is outside the program (9327-932E)",
          "p.sym line 2: 932D is the program's last byte: a word needs two",
          "p.sym line 4: the value already has a name: other", "Done Disassembling"},
         {}, {"p.lst", "p.z80"}},
        {"a symbol file line of 100,000 characters", {{"p.83p", kLoads83}, {"p.sym", "9327 " + std::string(100000, 'x')}},
         {"p.83p"}, 0, {"p.sym line 1: unknown entry: " + std::string(40, 'x') + "...\n", "Done Disassembling"},
         {std::string(41, 'x')}, {"p.lst", "p.z80"}},
        {"a link file of 500 variables", {{"many.8xp", withLists(plusProgram("C9"), 499)}}, {"many.8xp"}, 0,
         {"Skipped in many.8xp: L0 (a list), L1 (a list), L2 (a list), L3 (a list), L4 (a list), L5 (a list), "
          "L6 (a list), L7 (a list) and 491 more\n",
          "Done Disassembling"},
         {"L8"},
         outputsOf("many")},
        {"a TI-BASIC program refused once", {{"basic.8xp", sealed(linkFile("83", bytes("3E 30 3F"), true))}},
         {"basic.8xp"}, 1, {"basic.8xp: TI-BASIC program: not machine code\n"},
         {"not machine code\nbasic.8xp: TI-BASIC"}, {}},
        {"a typed origin a TI-83 Plus program does not use", {{"plus.8xp", plusProgram("C9")}},
         {"--org", "8000", "plus.8xp"}, 0,
         {"plus.8xp: Origin 8000 not used: this kind of program is loaded at 9D95", "Done Disassembling"}, {},
         outputsOf("plus")},
        {"a typed origin a TI-82 program does not use", {{"p.82p", sealed(linkFile("82", bytes("41 00 C9")))}},
         {"--org=4000", "p.82p"}, 0, {"Origin 4000 not used: this kind of program is loaded at 9104", "Done"}, {},
         outputsOf("p")},
        {"an empty origin", {{"p.83p", kLoads83}}, {"--org", "", "p.83p"}, 1,
         {"p.83p: Origin is empty: no hexadecimal digits"}, kDone, {}},
        {"an origin of two numbers", {{"p.83p", kLoads83}}, {"--org", "1 2", "p.83p"}, 1,
         {"p.83p: Origin is not a hexadecimal number: 1 2"}, kDone, {}},
        {"a raw C1 byte (CSI) in a name", {{"a\x9B" "2J.83p", kLoads83}}, {"a\x9B" "2J.83p"}, 0,
         {"a\\x9B2J.83p: Done Disassembling"}, {"\x9B"}, outputsOf("a\x9B" "2J")},
        {"a name in UTF-8", {{"caf\xC3\xA9 \xE2\x82\xAC.83p", kLoads83}}, {"caf\xC3\xA9 \xE2\x82\xAC.83p"}, 0,
         {"caf\xC3\xA9 \xE2\x82\xAC.83p: Done Disassembling"}, {"\\x"}, outputsOf("caf\xC3\xA9 \xE2\x82\xAC")},
    };
}

// Runs kestrel-cli in the folder and kills it when it takes longer than a
// run can: a hang fails the case instead of never ending it.
CliResult runCliWithin(const std::vector<std::string>& args, const std::string& tmp, const std::string& cwd) {
    constexpr auto kLimit = std::chrono::seconds(20);
    std::atomic<bool> ended{false};
    std::thread watchdog;
    CliSetting how{cwd};
    how.meanwhile = [&](pid_t pid) {
        watchdog = std::thread([&ended, pid, kLimit] {
            const auto start = std::chrono::steady_clock::now();
            while (!ended && std::chrono::steady_clock::now() - start < kLimit)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!ended) kill(pid, SIGKILL);
        });
    };
    CliResult r = runCli(args, tmp, how);
    ended = true;
    if (watchdog.joinable()) watchdog.join();
    return r;
}

}  // namespace

TEST(HostileInput, CommandLineAnswersEachCase) {
    for (const CliCase& c : cliCases()) {
        SCOPED_TRACE(c.what);
        Sandbox box;
        const std::string& dir = box.folder.path;
        for (const auto& [name, content] : c.files) {
            fs::create_directories(fs::path(dir + name).parent_path());
            std::ofstream(dir + name, std::ios::binary) << content;
        }
        const Snapshot before = box.snapshot();
        const CliResult r = runCliWithin(c.args, box.tmp, dir);
        EXPECT_EQ(r.status, c.status) << r.output;
        for (const std::string& text : c.says) EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
        for (const std::string& text : c.saysNot) EXPECT_EQ(r.output.find(text), std::string::npos) << text << "\n" << r.output;
        std::vector<std::string> expected;
        for (const std::string& path : c.changes) expected.push_back(box.relative(dir + path));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(changedPaths(before, box.snapshot()), expected);
        if (!c.inSource.empty()) {
            const std::string input = c.args.back();
            const std::string source = readWholeFile(dir + input.substr(0, input.find('.')) + ".z80").value_or("");
            EXPECT_NE(source.find(c.inSource), std::string::npos) << source;
        }
    }
}

// A large program says its unsquishing at most every tenth: about ten
// lines, the last at 100 %, not one a kilobyte.
TEST(HostileInput, UnsquishingIsSaidAtMostEveryTenth) {
    Sandbox box;
    std::ofstream(box.folder.path + "big.83p", std::ios::binary) << largeProgram(27000);
    const CliResult r = runCliWithin({"big.83p"}, box.tmp, box.folder.path);
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> steps;
    for (const std::string& line : linesOf(r.output))
        if (line.find("Unsquishing") != std::string::npos) steps.push_back(line);
    ASSERT_FALSE(steps.empty()) << r.output;
    EXPECT_LE(steps.size(), 11u) << r.output;
    EXPECT_EQ(steps.back(), "big.83p: Unsquishing   100 %");
}

// The sources of the two programs that once went wrong assemble back to
// their bytes: the look-alike of an SOS header, and the program whose
// length word was short.
TEST(HostileInput, SourcesAssembleBack) {
    if (const auto why = assemblerMissing()) GTEST_SKIP() << *why;
    for (const auto& [name, file, program] :
         {std::tuple{"orz.83p", kOrJrZ, bytes("B7 28 04 00 00 31 93 3E 00 C9 44 65 73 63 00")},
          std::tuple{"short.8xp", kShortLength, bytes("21 00 00 C9")}}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const RunOutput out = runFile(dir, name, file);
        ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
        const std::string base = std::string(name).substr(0, std::string(name).find('.'));
        EXPECT_EQ(assembleTasm(dir, dir.read(base + ".z80")), program);
    }
}

// A table of a million one-byte rows for a prefix byte once cost a million
// times 256 entries: the second row of an opcode is refused, so a table
// costs memory in proportion to its rows.
TEST(HostileInput, InstructionTableRowsOfOneOpcodeAreRefused) {
    std::string rows = "ld   ix,*       DD21   4\n";
    for (int i = 0; i < 100000; ++i) rows += "pfx  ix         DD     1\n";
    try {
        (void)InstructionTable::parse(rows);
        ADD_FAILURE() << "the table was taken";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), "Bad instruction table tasm80.tab line 3: opcode DD is on line 2 already");
    }
}
