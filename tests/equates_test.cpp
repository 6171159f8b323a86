// Equates: operands that an include file names get that name, and the
// include lines used are collected for the head of the source.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/equate_source.h"
#include "engine/files.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// A table folder holding the project's instruction table and one include
// file of the test's own.
struct IncludeDir {
    TempDir dir;
    IncludeDir(const std::string& name, const std::string& content) {
        dir.write("tasm80.tab", readFile(dataDir() + "tasm80.tab"));
        dir.write(name, content);
    }
};

const std::string kInclude =
    "_lower equ 47abh\r\n"
    "_trail equ 4756h \r\n"
    "_tab equ 4757h\t\r\n"
    "_comment equ 4758h ; not used\r\n"
    "\r\n"
    "_N equ 4755h\r\n"
    "_second equ 4755h\r\n"
    "_Z equ 0027h\r\n"
    "_A equ 00A0h\r\n"
    "_noblank=4760h\r\n"
    "_withblank equ 4760h\r\n"
    "_inside equ 934Bh\r\n";

// A TI-83 program at 9327 whose operands try each kind of include line.
const std::string kProgram =
    "CD5547"  // 9327 call 04755h
    "325547"  // 932A ld (04755h),a
    "CD5547"  // 932D call 04755h, named again from equates.dat
    "212700"  // 9330 ld hl, 27h
    "21A000"  // 9333 ld hl, 0A0h
    "CDAB47"  // 9336 call 047ABh
    "CD5647"  // 9339 call 04756h
    "CD5747"  // 933C call 04757h
    "CD5847"  // 933F call 04758h
    "CD6047"  // 9342 call 04760h
    "CD4B93"  // 9345 call 0934Bh, inside the program
    "1801"    // 9348 jr to 934B
    "C9"      // 934A
    "C9";     // 934B

std::vector<std::string> trimmed(const std::string& text) {
    std::vector<std::string> lines = outputLines(text);
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

}  // namespace

TEST(EquatesTest, OperandsTakeTheNamesOfUsableIncludeLines) {
    IncludeDir inc("ti83asm.inc", kInclude);
    const PassOutput out = runPasses(kProgram, [&](State& s) {
        s.Equates = kOn;
        s.UseTIASM = 1;
        s.Paths.tableDir = inc.dir.path;
    });
    const std::vector<std::string> src = trimmed(out.src);
    ASSERT_GE(src.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(src.begin(), src.begin() + 12), (std::vector<std::string>{
                                                                          "     call _N",
                                                                          "     ld   (_N),a",
                                                                          "     call _N",
                                                                          "     ld   hl, 27h",
                                                                          "     ld   hl, _A",
                                                                          "     call 047ABh",
                                                                          "     call 04756h",
                                                                          "     call 04757h",
                                                                          "     call 04758h",
                                                                          "     call _withblank",
                                                                          "     call _inside",
                                                                          "     jr   _inside",
                                                                      }));
    // The first use of each address in the pass, lines exactly as read.
    EXPECT_EQ(out.equates,
              crlf({"_N equ 4755h", "_Z equ 0027h", "_A equ 00A0h", "_withblank equ 4760h", "_inside equ 934Bh"}));
    // An address an equate names gets no label record.
    EXPECT_EQ(out.labels, "");
}

TEST(EquatesTest, TheTenCharacterRuleKeepsTheRestOfTheOperand) {
    IncludeDir inc("ti83asm.inc", "_N equ 4755h\r\n");
    const PassOutput out = runPasses("325547", [&](State& s) {
        s.Equates = kOn;
        s.UseTIASM = 1;
        s.Paths.tableDir = inc.dir.path;
    });
    const std::string line = outputLines(out.src)[0];
    EXPECT_EQ(line.substr(0, 16), "     ld   (_N),a");
    EXPECT_LE(line.size(), 16u + 7u);  // at most 7 of the template's blanks
    EXPECT_EQ(line.find_first_not_of(' ', 16), std::string::npos);
}

TEST(EquatesTest, OptionOffMeansNoEquates) {
    IncludeDir inc("ti83asm.inc", kInclude);
    const PassOutput out = runPasses("CD5547", [&](State& s) {
        s.Equates = 5;  // ticked, but not exactly on
        s.Paths.tableDir = inc.dir.path;
    });
    EXPECT_EQ(trimmed(out.src)[0], "     call 04755h");
    EXPECT_EQ(out.equates, "");
}

TEST(EquatesTest, IncludeFileFollowsCalculatorShellAndOptions) {
    struct Case {
        const char* sig;
        int shellKind;
        std::int16_t useTiAsm;
        Flag e83, e82, e83p;
        const char* file;
    };
    const Case cases[] = {
        {"83", 0, 1, kOn, kOff, kOff, "ti83asm.inc"},
        {"83", 4, 2, kOn, kOff, kOff, "squish.inc"},
        {"83", 0, 1, kOff, kOn, kOn, ""},
        {"82", 0, 1, kOff, kOn, kOff, "82.inc"},
        {"82", 2, 1, kOff, kOn, kOff, "82.inc"},
        {"82", 3, 1, kOff, kOn, kOff, "oshell.inc"},
        {"82", 1, 1, kOn, 5, kOn, ""},
        {"8p", 1, 1, kOff, kOff, kOn, "ti83plus.inc"},
        {"8p", 0, 1, kOn, kOn, kOff, ""},
        {"85", 0, 1, kOn, kOn, kOn, ""},
    };
    for (const Case& c : cases) {
        State s;
        s.CalcSig = c.sig;
        s.ShellKind = static_cast<std::int16_t>(c.shellKind);
        s.UseTIASM = c.useTiAsm;
        s.Equates = c.e83;
        s.Equates82 = c.e82;
        s.Equates83p = c.e83p;
        EXPECT_EQ(EquateSource::fileFor(s), c.file) << c.sig << " " << c.shellKind;
    }
}

TEST(EquatesTest, EquatesHeadTheFinishedFiles) {
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    IncludeDir inc("ti83asm.inc", kInclude);
    TempDir dir;
    const RunOutput out = runFile(dir, "p.83p", linkFile("83", bytes("CD 55 47 CD 60 47 C9")), [&](State& s) {
        s.Equates = kOn;
        s.UseTIASM = 1;
        s.Paths.tableDir = inc.dir.path;
    });
    ASSERT_EQ(out.result.end, RunEnd::Done);
    const std::string head = crlf({".NOLIST", "#define     equ             .equ", "#define     EQU             .equ",
                                   "#define     END             .end", ".LIST"});
    const std::string equates = crlf({"_N equ 4755h", "_withblank equ 4760h", "", ".org        9327h", ""});
    EXPECT_EQ(out.lst.substr(0, head.size() + equates.size()), head + equates);
    EXPECT_EQ(out.src.substr(0, head.size() + 2 + equates.size()), head + "\r\n" + equates);
}

TEST(EquatesTest, MissingIncludeFileIsReportedAndTheRunGoesOn) {
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    IncludeDir inc("other.inc", kInclude);  // no ti83asm.inc
    TempDir dir;
    const RunOutput out = runFile(dir, "p.83p", linkFile("83", bytes("CD 55 47 C9")), [&](State& s) {
        s.Equates = kOn;
        s.UseTIASM = 1;
        s.Paths.tableDir = inc.dir.path;
    });
    EXPECT_EQ(out.result.end, RunEnd::Done);
    EXPECT_TRUE(std::any_of(out.statuses.begin(), out.statuses.end(), [](const std::string& t) {
        return t.find("ti83asm.inc") != std::string::npos;
    }));
    EXPECT_NE(out.src.find("     call 04755h"), std::string::npos);
}
