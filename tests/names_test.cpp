// Names in the finished source: Labels off writes addresses where labels
// would stand but finds code and data as with labels; include lines define
// names in any of the forms include files use; an origin that starts with a
// letter is written as a number. Programs are TASM sources assembled by
// z80asm, and each finished source must assemble back to the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "disasm/equate_table.h"
#include "harness.h"

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::test;

namespace {

bool holdsLine(const std::string& text, const std::string& line) {
    for (std::string l : linesOf(text)) {
        l.erase(l.find_last_not_of(' ') + 1);
        if (l == line) return true;
    }
    return false;
}

class Names : public FixedTrailerTime {
protected:
    void SetUp() override {
        FixedTrailerTime::SetUp();
        if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    }

    // Assembles the TASM lines at the origin into a program of the model
    // (a TI-82 body opens with three bytes before the program; "8x" is a
    // squished TI-83 Plus program), disassembles it, and checks that the
    // finished source assembles back to its bytes.
    RunOutput run(const std::string& model, const std::string& origin, const std::vector<std::string>& lines,
                  const std::function<void(RunRequest&)>& adjust = {}) {
        const std::vector<std::string> org = {".org 0" + origin + "h"}, end = {".end"};
        const std::string program = assembleTasm(dir_, crlf(org + lines + end));
        const bool plus = model == "8x";
        const std::string body = plus ? plusBody(program) : (model == "82" ? std::string(3, '\0') : "") + program;
        const std::string file = linkFile(plus ? "83" : model, body, plus);
        RunOutput out = runFile(dir_, "prog." + model + "p", file, [&](RunRequest& r) {
            r.originText = origin;
            if (adjust) adjust(r);
        });
        EXPECT_EQ(out.result.end, RunEnd::Done) << out.result.message;
        EXPECT_EQ(assembleTasm(dir_, out.src), program) << "the finished source assembles to other bytes";
        return out;
    }

    TempDir dir_;
};

// Each listing line's address and what it is: the instruction's mnemonic,
// or ".db".
// A listing line of a four-digit address is " AAAA   " and ten columns of
// bytes, then the mnemonic.
std::vector<std::string> lineKinds(const std::string& listing) {
    const auto all = [](const std::string& text, const char* allowed) {
        return text.find_first_not_of(allowed) == std::string::npos;
    };
    constexpr std::size_t kMnemonic = 18;
    std::vector<std::string> kinds;
    for (const std::string& l : linesOf(listing)) {
        if (l.size() <= kMnemonic || l[0] != ' ' || !all(l.substr(1, 4), "0123456789ABCDEF") ||
            l.substr(5, 3) != "   " || !all(l.substr(8, 10), "0123456789ABCDEF ") || std::isspace(static_cast<unsigned char>(l[kMnemonic])))
            continue;
        const std::string mnemonic = l.substr(kMnemonic, l.find_first_of(" \t\r\n\f\v", kMnemonic) - kMnemonic);
        kinds.push_back(l.substr(1, 4) + " " + mnemonic);
    }
    return kinds;
}

// A program's code and the data its code loads, after a description.
struct LabelsCase {
    const char* name;
    const char* model;
    const char* origin;                    // the one the kind asks for
    std::vector<std::string> program;      // TASM lines
    std::vector<std::string> withLabels;   // some lines of the source with labels
    std::vector<std::string> withoutLabels;  // the same lines with labels off
};

void PrintTo(const LabelsCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kCodeAndTable = {
    "start:  ld   hl, table",
    "        ld   b, (hl)",
    "loop:   djnz loop",
    "        call draw",
    "        ret",
    "table:  .db  3, 1, 2, 0",
    "draw:   ld   de, table",
    "        ret",
};

class LabelsOff : public Names, public ::testing::WithParamInterface<LabelsCase> {};

TEST_P(LabelsOff, FindsTheSameCodeAndDataAndWritesAddresses) {
    const LabelsCase& c = GetParam();
    const RunOutput on = run(c.model, c.origin, c.program);
    const RunOutput off = run(c.model, c.origin, c.program, [](RunRequest& r) { r.options.disassembly.labels = false; });
    EXPECT_EQ(lineKinds(off.lst), lineKinds(on.lst));
    EXPECT_TRUE(holdsLine(on.src, "     .db  03h, 01h, 02h, 00h")) << on.src;
    for (const std::string& line : c.withLabels) EXPECT_TRUE(holdsLine(on.src, line)) << line << "\n" << on.src;
    for (const std::string& line : c.withoutLabels) EXPECT_TRUE(holdsLine(off.src, line)) << line << "\n" << off.src;
    // No label line, no definition of one, no name.
    for (const char* name : {"Label", "Str", "Description"}) {
        EXPECT_EQ(off.src.find(name), std::string::npos) << name;
        EXPECT_EQ(off.lst.find(name), std::string::npos) << name;
    }
    for (const std::string& line : linesOf(off.src)) {
        const bool labelLine = line.size() > 1 && line.back() == ':' && line.find_first_of(" \t\f\v") == std::string::npos;
        EXPECT_FALSE(labelLine) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LabelsOff,
    ::testing::Values(
        // The description at 932Ah, the code at 9330h, the table at 933Ah.
        LabelsCase{"IonProgram",
                   "83",
                   "9327",
                   std::vector<std::string>{"        xor  a", "        jr   nc, start", "        .db  \"Names\", 0"} +
                       kCodeAndTable,
                   {"Description:", "     jr   nc, Label1", "     ld   hl, Str1", "     djnz Label2",
                    "     call Label3", "     ld   de, Str1"},
                   {"     jr   nc, 09330h    ;6", "     .db  \"Names\", 00h", "     ld   hl, 0933Ah",
                    "     djnz 09334h    ;254", "     call 0933Eh", "     ld   de, 0933Ah"}},
        // A TI-82 program's description ends at its first zero, the code
        // follows it (910Ah); the table at 9117h.
        LabelsCase{"Ti82Description",
                   "82",
                   "9104",
                   std::vector<std::string>{"        .db  \"Names\", 0", "        nop", "        nop", "        nop"} +
                       kCodeAndTable,
                   {"Str1:", "     .db  \"Names\", 00h", "Label1:", "     ld   hl, Str2", "     djnz Label2"},
                   {"     .db  \"Names\", 00h", "     nop", "     ld   hl, 09117h", "     djnz 09111h    ;254",
                    "     call 0911Bh"}}),
    [](const ::testing::TestParamInfo<LabelsCase>& info) { return std::string(info.param.name); });

// Equates still name system addresses with labels off.
TEST_F(Names, LabelsOffKeepsTheEquates) {
    const RunOutput out = run("83", "9327", {"        call 4755h", "        jr   $"}, [](RunRequest& r) {
        r.options.disassembly.labels = false;
        r.options.ti83Equates = Ti83Equates::TiAsm;
    });
    EXPECT_TRUE(holdsLine(out.src, "_CLRLCDFULL equ 4755h"));
    EXPECT_TRUE(holdsLine(out.src, "     call _CLRLCDFULL"));
    EXPECT_TRUE(holdsLine(out.src, "     jr   0932Ah    ;254"));
}

struct IncludeLine {
    const char* line;
    const char* name;  // nullptr: the line defines no name
    std::uint16_t value;
};

const IncludeLine kIncludeLines[] = {
    {"_ClrLCDFull\tEQU 4540h", "_ClrLCDFull", 0x4540},  // TI's own files part with tabs
    {"_GetCSC\t\tEQU\t4018h\r", "_GetCSC", 0x4018},
    {"_PutS equ 450Ah", "_PutS", 0x450A},
    {"__bank_call\t.equ 2FA3h", "__bank_call", 0x2FA3},
    {"_PutC .EQU 4504h", "_PutC", 0x4504},
    {"KEY_0        = $8000 ;Byte Scancode of last key", "KEY_0", 0x8000},
    {"_NewLine  equ  452Eh   ; a comment after the value", "_NewLine", 0x452E},
    {"symTable  equ  0fe66h", "symTable", 0xFE66},  // a leading 0 and small letters
    {"  _Indented equ 4000h  ", "_Indented", 0x4000},
    {"_Second equ 4540h", nullptr, 0x4540},  // the first name of an address wins
    {"; _Commented equ 4001h", nullptr, 0x4001},
    {"_Bit equ 2", nullptr, 0x0002},       // bit numbers and offsets are no addresses
    {"_Offset equ 27h", nullptr, 0x0027},
    {"_Sum equ 4002h+1", nullptr, 0x4002},
    {"_NoBlank=4003h", nullptr, 0x4003},
    {"_List equ \"4005h\" , second,  4005h", nullptr, 0x4005},
    {"_Word dw 4004h", nullptr, 0x4004},
    {"_Nine equ 40049h", nullptr, 0x0049},
    {"#define equ .equ", nullptr, 0},
};

TEST(IncludeLines, EachFormDefinesItsName) {
    std::string text;
    for (const IncludeLine& l : kIncludeLines) text += std::string(l.line) + "\n";
    const EquateTable table = EquateTable::parse(text);
    for (const IncludeLine& l : kIncludeLines) {
        SCOPED_TRACE(l.line);
        const Equate* found = table.find(l.value);
        if (!l.name) {
            if (found) {
                EXPECT_NE(std::string(l.line).find(found->name), 0u) << "named by " << found->name;
            }
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, l.name);
        EXPECT_EQ(found->value, l.value);
    }
}

// An include file in the forms TI's and the shells' files use names the
// program's calls, and the finished source defines each name the one way
// its header makes assemble.
TEST_F(Names, IncludeLinesOfEveryFormNameOperandsAndAssemble) {
    TempDir data;
    for (const auto& entry : fs::directory_iterator(dataDir())) fs::copy(entry.path(), data.path);
    data.write("ti83asm.inc",
               "; TI-83 system routines\r\n"
               "_ClrLCDFull\tEQU 4755h\r\n"
               "_GetCSC\t\tEQU\t4018h ; reads a key\r\n"
               "_PutS .equ 470Dh\r\n"
               "KEY_0        = $8000 ;Byte Scancode of last key\r\n"
               "symTable  equ  0fe66h\r\n");
    const RunOutput out = run("83", "9327",
                              {"        call 4755h", "        call 4018h", "        call 470Dh", "        ld   a, (8000h)",
                               "        ld   hl, 0FE66h", "        ret"},
                              [&](RunRequest& r) {
                                  r.dataDir = data.path;
                                  r.options.ti83Equates = Ti83Equates::TiAsm;
                              });
    for (const char* line : {"_ClrLCDFull equ 4755h", "_GetCSC equ 4018h", "_PutS equ 470Dh", "KEY_0 equ 8000h",
                             "symTable equ 0FE66h", "     call _ClrLCDFull", "     call _GetCSC", "     call _PutS",
                             "     ld   a,(KEY_0)", "     ld   hl, symTable"})
        EXPECT_TRUE(holdsLine(out.src, line)) << line << "\n" << out.src;
    EXPECT_EQ(out.src.find('\t'), std::string::npos);
}

// Addresses inside the system's RAM areas and the system flags are named,
// and the finished source defines each name it uses, so that it assembles
// back to the program.
TEST_F(Names, SystemAreasAndFlagsAssembleBack) {
    struct Case {
        const char* model;
        const char* origin;
        std::vector<std::string> program;
        std::vector<std::string> source;  // lines of the finished source
    };
    const Case cases[] = {
        {"8x",
         "9D95",
         {"        set  3,(iy+5)", "        res  7,(iy+5)", "        bit  3,(iy+0)", "        set  1,(iy+6)",
          "        bit  2,(iy-3)", "        ld   hl, 9341h", "        ld   (98C3h), a", "        ld   de, 963Fh",
          "        ld   a, 5", "        ld   hl, 5", "        ret"},
         {"textFlags equ 0005h", "textInverse equ 0003h", "kbdFlags equ 0000h", "kbdSCR equ 0003h",
          "plotSScreen equ 9340h", "appBackUpScreen equ 9872h", "     set  textInverse,(iy+textFlags)",
          "     res  7,(iy+textFlags)", "     bit  kbdSCR,(iy+kbdFlags)", "     set  1,(iy+06h)",
          "     bit  2,(iy-3h)", "     ld   hl, plotSScreen+1", "     ld   (appBackUpScreen+51h),a",
          "     ld   de, plotSScreen+2FFh", "     ld   a, 05h", "     ld   hl, 05h"}},
        {"83",
         "9327",
         {"        set  3,(iy+5)", "        set  4,(iy+5)", "        ld   hl, 8E2Ah", "        ret"},
         {"textflags equ 0005h", "textInverse equ 0003h", "PLOTSSCREEN equ 8E29h",
          "     set  textInverse,(iy+textflags)", "     set  4,(iy+textflags)", "     ld   hl, PLOTSSCREEN+1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const RunOutput out = run(c.model, c.origin, c.program, [](RunRequest& r) {
            r.options.ti83Equates = Ti83Equates::TiAsm;
            r.options.ti83PlusEquates = true;
        });
        for (const std::string& line : c.source) EXPECT_TRUE(holdsLine(out.src, line)) << line << "\n" << out.src;
    }
}

// An origin is written like every other number: a 0 before a letter.
TEST_F(Names, OriginStartingWithALetterGetsALeadingZero) {
    const RunOutput out = run("83", "A000", {"start:  ld   hl, start", "        jp   start"});
    EXPECT_TRUE(holdsLine(out.src, ".org        0A000h"));
    EXPECT_TRUE(holdsLine(out.lst, ".org        0A000h"));
    EXPECT_TRUE(holdsLine(out.src, "     jp   Label1"));
}

}  // namespace
