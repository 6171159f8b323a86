// System calls: the word after a TI-83 Plus rst 28h or call 50h, or after a
// TI-82 CrASH call 8D74h, is one ".dw" line of its own, named from the
// include file where it can be. Name System Calls is on unless turned off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

struct Case {
    const char* name;
    const char* code;  // the program after the squished-program token
    bool sysCalls;
    bool equates;
    std::vector<std::string> sourceBody;  // source lines after the origin block
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SystemCalls : public FixedTrailerTime, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(SystemCalls, WordAfterRst28IsACallWord) {
    const Case& c = GetParam();
    TempDir dir;
    // The checksum's first byte stays in a TI-83 Plus file's body and is never decoded.
    const auto out = runFile(dir, "prog.8xp", linkFile("83", plusBody(bytes(c.code)), true), [&](RunRequest& r) {
        r.options.disassembly.systemCalls = c.sysCalls;
        r.options.ti83PlusEquates = c.equates;
    });
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_EQ(bodyLines(out.src), c.sourceBody);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemCalls,
    ::testing::Values(
        Case{"Named", "EF 40 45 C9", true, true, {"     rst  28h     ", "     .dw  _ClrLCDFull", "     ret          "}},
        Case{"EquatesOff", "EF 40 45 C9", true, false, {"     rst  28h     ", "     .dw  04540h", "     ret          "}},
        Case{"OptionOff", "EF 40 45 C9", false, true, {"     rst  28h     ", "     ld   b,b     ", "     ld   b,l     ", "     ret          "}},
        Case{"OneByteLeft", "C9 EF 40", true, true, {"     ret          ", "     rst  28h     ", "     ld   b,b     "}}),
    [](const auto& info) { return std::string(info.param.name); });

class SystemCallsListing : public FixedTrailerTime {};

TEST_F(SystemCallsListing, CallWordLineAndTotals) {
    TempDir dir;
    const auto out = runFile(dir, "prog.8xp", linkFile("83", plusBody(bytes("EF 40 45 C9")), true), [](RunRequest& r) {
        r.options.disassembly.systemCalls = true;
        r.options.ti83PlusEquates = true;
    });
    const auto lines = linesOf(afterSummary(out.lst));
    // The definition heads both files, as any equate the program uses.
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[5], "_ClrLCDFull equ 4540h");
    EXPECT_NE(std::find(lines.begin(), lines.end(), " 9D96   4045      .dw  _ClrLCDFull"), lines.end());
    EXPECT_NE(out.lst.find(" ; Total Opcodes: 2\r\n ; Total Data: 0\r\n"), std::string::npos);
}

namespace {

// A line with its runs of blanks made one blank and its ends trimmed.
std::string words(const std::string& line) {
    std::string out;
    bool blankBefore = false;
    for (const char c : line) {
        if (c == ' ' || c == '\t') {
            blankBefore = !out.empty();
            continue;
        }
        if (blankBefore) out += ' ';
        blankBefore = false;
        out += c;
    }
    return out;
}

enum class Program { Ti83Plus, Ti82Crash, Ti83 };

// The link file of a program: a squished TI-83 Plus program, a TI-82 CrASH
// program (its signature, then a description), or a TI-83 program.
std::string linkFileOf(Program program, const std::string& code) {
    switch (program) {
    case Program::Ti83Plus: return linkFile("83", plusBody(code), true);
    case Program::Ti82Crash: return linkFile("82", bytes("D5 00 11") + "CR" + '\0' + code);
    case Program::Ti83: return linkFile("83", code);
    }
    return {};
}

std::string fileNameOf(Program program) {
    return program == Program::Ti83Plus ? "prog.8xp" : program == Program::Ti82Crash ? "prog.82p" : "prog.83p";
}

struct AssembledCase {
    const char* name;
    Program program;
    const char* source;  // TASM
    bool sysCalls;
    std::vector<std::string> lines;  // consecutive source lines, blanks folded
};

void PrintTo(const AssembledCase& c, std::ostream* os) { *os << c.name; }

class AssembledCalls : public FixedTrailerTime, public ::testing::WithParamInterface<AssembledCase> {};

}  // namespace

// Decoded as instructions, the word knocks the next instruction out of
// line: rst 28h \ .dw _PutMap \ xor a reads as ld bc,0AF45h. Either way the
// finished source assembles back to the program's bytes.
TEST_P(AssembledCalls, WordAfterTheCallAndTheBytesBack) {
    if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    const AssembledCase& c = GetParam();
    TempDir dir;
    const std::string code = assembleTasm(dir, c.source);
    const auto out = runFile(dir, fileNameOf(c.program), linkFileOf(c.program, code), [&](RunRequest& r) {
        if (!c.sysCalls) r.options.disassembly.systemCalls = false;
        r.options.ti82Equates = r.options.ti83PlusEquates = true;
    });
    ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
    std::vector<std::string> src;
    for (const std::string& line : linesOf(out.src)) src.push_back(words(line));
    EXPECT_NE(std::search(src.begin(), src.end(), c.lines.begin(), c.lines.end()), src.end()) << out.src;

    TempDir again;
    const std::string back = assembleTasm(again, out.src);
    // The CrASH signature, "CR" and its zero.
    const std::size_t description = c.program == Program::Ti82Crash ? 6 : 0;
    EXPECT_EQ(back.substr(std::min(description, back.size())), code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssembledCalls,
    ::testing::Values(
        AssembledCase{"PutMap", Program::Ti83Plus, "_PutMap .equ 4501h\n rst 28h\n .dw _PutMap\n xor a\n ret\n", true,
                      {"rst 28h", ".dw _PutMap", "xor a", "ret"}},
        AssembledCase{"PutMapOff", Program::Ti83Plus, "_PutMap .equ 4501h\n rst 28h\n .dw _PutMap\n xor a\n ret\n", false,
                      {"rst 28h", "ld bc, 0AF45h", "ret"}},
        AssembledCase{"GetCSC", Program::Ti83Plus, "_GetCSC .equ 4018h\n rst 28h\n .dw _GetCSC\n or a\n ret\n", true,
                      {"rst 28h", ".dw _GetCSC", "or a", "ret"}},
        AssembledCase{"Bjump", Program::Ti83Plus, "_JForceCmdNoChar .equ 4027h\n call 50h\n .dw _JForceCmdNoChar\n ret\n",
                      true, {"call 00050h", ".dw _JForceCmdNoChar", "ret"}},
        AssembledCase{"CrashRomCall", Program::Ti82Crash, "CLEAR_DISP .equ 38CAh\n call 8D74h\n .dw CLEAR_DISP\n ret\n", true,
                      {"call 08D74h", ".dw CLEAR_DISP", "ret"}},
        AssembledCase{"CrashRomCallOff", Program::Ti82Crash, "CLEAR_DISP .equ 38CAh\n call 8D74h\n .dw CLEAR_DISP\n ret\n",
                      false, {"call 08D74h", "jp z, 0C938h"}},
        // A TI-83 program has no such calls: its call 50h is just a call.
        AssembledCase{"Ti83Call50h", Program::Ti83, " call 50h\n ld b,b\n ret\n", true, {"call 00050h", "ld b,b", "ret"}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct CliCase {
    const char* name;
    std::vector<std::string> options;
    bool named;
};

void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

class CliSystemCalls : public ::testing::TestWithParam<CliCase> {};

}  // namespace

// The command line names system calls unless --no-syscalls says otherwise;
// --syscalls is still taken.
TEST_P(CliSystemCalls, OnByDefault) {
    const CliCase& c = GetParam();
    TempDir dir;
    dir.write("prog.8xp", linkFile("83", plusBody(bytes("EF 40 45 C9")), true));
    std::string command = "cd '" + dir.path + "' && '" + KESTREL_CLI + "' --quiet --data-dir '" + dataDir() + "'";
    for (const std::string& option : c.options) command += " " + option;
    ASSERT_EQ(std::system((command + " prog.8xp").c_str()), 0) << command;
    const std::string source = dir.read("prog.z80");
    EXPECT_EQ(source.find("     .dw  _ClrLCDFull\r\n") != std::string::npos, c.named) << source;
}

INSTANTIATE_TEST_SUITE_P(Options, CliSystemCalls,
                         ::testing::Values(CliCase{"Default", {}, true}, CliCase{"SysCalls", {"--syscalls"}, true},
                                           CliCase{"NoSysCalls", {"--no-syscalls"}, false},
                                           CliCase{"LastWins", {"--syscalls", "--no-syscalls"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });
