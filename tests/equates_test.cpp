// Equates: operands that an include file names get that name, and the
// include lines used head the finished files.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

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
    "CD5547"  // 932D call 04755h, named again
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
    std::vector<std::string> lines = linesOf(text);
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}


}  // namespace

TEST(EquatesTest, OperandsTakeTheNamesOfUsableIncludeLines) {
    const Document doc = disassembleBytes(bytes(kProgram), [](BytesRun& r) { r.equates = kInclude; });
    // The names in the order first used, each defined as "name equ XXXXh",
    // head the files; an address an equate names gets no label.
    const std::vector<std::string> equates = {"_N equ 4755h",     "_Z equ 0027h",       "_A equ 00A0h",
                                              "_lower equ 47ABh", "_trail equ 4756h",   "_tab equ 4757h",
                                              "_comment equ 4758h", "_withblank equ 4760h", "_inside equ 934Bh"};
    const std::vector<std::string> body = {
        "     call _N",         "     ld   (_N),a",       "     call _N",      "     ld   hl, 27h",
        "     ld   hl, _A",     "     call _lower",       "     call _trail",  "     call _tab",
        "     call _comment",   "     call _withblank",   "     call _inside", "     jr   _inside",
        "     ret",             "     ret",
    };
    const std::vector<std::string> src = trimmed(doc.source);
    const std::vector<std::string> expected = kOutputHead + std::vector<std::string>{""} + equates +
                                              std::vector<std::string>{"", ".org        9327h", ""} + body;
    ASSERT_GE(src.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(src.begin(), src.begin() + expected.size()), expected);
    EXPECT_EQ(doc.source.find("Label"), std::string::npos);
    const std::vector<std::string> lst = trimmed(doc.listing);
    EXPECT_EQ(std::vector<std::string>(lst.begin(), lst.begin() + 5 + equates.size()), kOutputHead + equates);
}

TEST(EquatesTest, TheTenCharacterRuleKeepsTheRestOfTheOperand) {
    const Document doc = disassembleBytes(bytes("325547"), [](BytesRun& r) { r.equates = "_N equ 4755h\r\n"; });
    const std::string line = linesOf(afterOrigin(doc.source))[0];
    EXPECT_EQ(line.substr(0, 16), "     ld   (_N),a");
    EXPECT_LE(line.size(), 16u + 7u);  // at most 7 of the template's blanks
    EXPECT_EQ(line.find_first_not_of(' ', 16), std::string::npos);
}

// Which include file a run reads: a data folder without include files
// makes the run name the one it missed.
TEST(EquatesTest, IncludeFileFollowsCalculatorShellAndOptions) {
    struct Case {
        const char* what;
        std::string name, file;
        std::function<void(RunOptions&)> options;
        std::string include;  // empty: no equates wanted
    };
    const auto all = [](Ti83Equates ti83) {
        return [ti83](RunOptions& o) {
            o.ti83Equates = ti83;
            o.ti82Equates = o.ti83PlusEquates = true;
        };
    };
    const std::string program = bytes("CD 55 47 C9");
    const Case cases[] = {
        {"TI-83, TI-ASM", "p.83p", linkFile("83", program), all(Ti83Equates::TiAsm), "ti83asm.inc"},
        {"TI-83 ION, squish", "p.83p", linkFile("83", bytes("C9 30 02 00 00") + program), all(Ti83Equates::Squish),
         "squish.inc"},
        {"TI-83, none", "p.83p", linkFile("83", program), all(Ti83Equates::None), ""},
        {"TI-82", "p.82p", linkFile("82", bytes("00 00 00") + program), all(Ti83Equates::None), "82.inc"},
        {"TI-82 CrASH", "p.82p", linkFile("82", bytes("D5 00 11") + program), all(Ti83Equates::None), "82.inc"},
        {"TI-82 OShell", "p.82p", linkFile("82", bytes("FE 82 0F") + program), all(Ti83Equates::None),
         "oshell.inc"},
        {"TI-82, off", "p.82p", linkFile("82", bytes("00 00 00") + program),
         [](RunOptions& o) { o.ti83Equates = Ti83Equates::TiAsm, o.ti83PlusEquates = true; }, ""},
        {"TI-83 Plus", "p.8xp", linkFile("83", plusBody(program), true), all(Ti83Equates::None), "ti83plus.inc"},
        {"TI-83 Plus, off", "p.8xp", linkFile("83", plusBody(program), true),
         [](RunOptions& o) { o.ti83Equates = Ti83Equates::TiAsm, o.ti82Equates = true; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, data;
        data.write("tasm80.tab", dataFile("tasm80.tab"));
        const RunOutput out = runFile(dir, c.name, c.file, [&](RunRequest& r) {
            r.dataDir = data.path;
            c.options(r.options);
        });
        EXPECT_EQ(out.result.end, RunEnd::Done);
        std::vector<std::string> missing;
        for (const std::string& status : out.statuses)
            if (status.find("Include file") != std::string::npos) missing.push_back(status);
        EXPECT_EQ(missing, c.include.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{"  Include file " + c.include +
                                                                        " not found: no equates"});
    }
}

class EquatesRun : public FixedTrailerTime {};

TEST_F(EquatesRun, MissingIncludeFileIsReportedAndTheRunGoesOn) {
    TempDir dir, data;
    data.write("tasm80.tab", dataFile("tasm80.tab"));
    const RunOutput out = runFile(dir, "p.83p", linkFile("83", bytes("CD 55 47 C9")), [&](RunRequest& r) {
        r.options.ti83Equates = Ti83Equates::TiAsm;
        r.dataDir = data.path;
    });
    EXPECT_EQ(out.result.end, RunEnd::Done);
    EXPECT_NE(std::find(out.statuses.begin(), out.statuses.end(), "  Include file ti83asm.inc not found: no equates"),
              out.statuses.end());
    EXPECT_NE(out.src.find("     call 04755h"), std::string::npos);
}
