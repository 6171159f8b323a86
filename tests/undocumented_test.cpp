// Undocumented Z80 instructions (sll, the halves of ix and iy, the DD CB
// forms that also load a register, the ED mirrors): each is one ".db" line of
// all its bytes, commented with what it does, and the next instruction is
// decoded where it starts. Programs are TASM sources assembled by z80asm
// (the undocumented instructions as ".db", since no assembler takes them
// all), and the finished source must assemble back to the same bytes.
#include <gtest/gtest.h>

#include "base/hex.h"
#include "harness.h"
#include "isa/instruction_table.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

class Undocumented : public FixedTrailerTime {
protected:
    void SetUp() override {
        FixedTrailerTime::SetUp();
        if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    }

    // Assembles the TASM lines at 9327h into a TI-83 program, disassembles
    // it, and checks that the finished source assembles back to its bytes.
    RunOutput run(const std::vector<std::string>& lines, const std::function<void(RunRequest&)>& adjust = {}) {
        const std::vector<std::string> org = {".org 9327h"}, end = {".end"};
        const std::string program = assembleTasm(dir_, crlf(org + lines + end));
        RunOutput out = runFile(dir_, "prog.83p", linkFile("83", program), adjust);
        EXPECT_EQ(out.result.end, RunEnd::Done) << out.result.message;
        EXPECT_EQ(assembleTasm(dir_, out.src), program) << "the finished source assembles to other bytes";
        return out;
    }

    TempDir dir_;
};

struct Case {
    const char* name;
    const char* bytes;    // the undocumented instruction, as TASM ".db" items
    const char* field;    // its bytes in the listing's byte column
    const char* dbLine;   // the line the finished source writes
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UndocumentedFamilies : public Undocumented, public ::testing::WithParamInterface<Case> {};

// Each family followed by ld hl,9872h: before, "sll b" took the 21h of the
// ld as jr nc's offset, and "ld a,ixh" became .db 0DDh and ld a,h.
TEST_P(UndocumentedFamilies, OneDbLineThenTheNextInstructionInStep) {
    const Case& c = GetParam();
    const RunOutput out = run({" .db " + std::string(c.bytes), " ld hl,9872h", " ret"});
    const Address next = 0x9327 + static_cast<Address>(std::string(c.field).size() / 2);
    EXPECT_EQ(bodyLines(out.src), (std::vector<std::string>{"     " + std::string(c.dbLine), "     ld   hl, 09872h",
                                                              "     ret          "}));
    const std::vector<std::string> lst = bodyLines(out.lst);
    ASSERT_GE(lst.size(), 2u);
    EXPECT_EQ(lst[0], " 9327   " + std::string(c.field) + std::string(10 - std::string(c.field).size(), ' ') + c.dbLine);
    EXPECT_EQ(lst[1], " " + addressText(next) + "   217298    ld   hl, 09872h");
    // Each undocumented instruction counts as one opcode.
    EXPECT_NE(out.src.find(" ; Total Opcodes: 3\r\n ; Total Data: 0\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndocumentedFamilies,
    ::testing::Values(
        Case{"Sll", "0CBh, 30h", "CB30", ".db  0CBh, 30h    ; sll b"},
        Case{"SllHl", "0CBh, 36h", "CB36", ".db  0CBh, 36h    ; sll (hl)"},
        Case{"LoadFromIxHalf", "0DDh, 7Ch", "DD7C", ".db  0DDh, 7Ch    ; ld a,ixh"},
        Case{"LoadIntoIyHalf", "0FDh, 2Eh, 80h", "FD2E80", ".db  0FDh, 2Eh, 80h    ; ld iyl, 80h"},
        Case{"ArithmeticOnIyHalf", "0FDh, 9Dh", "FD9D", ".db  0FDh, 9Dh    ; sbc a,iyl"},
        Case{"IndexRotateIntoRegister", "0DDh, 0CBh, 05h, 00h", "DDCB0500", ".db  0DDh, 0CBh, 05h, 00h    ; rlc (ix+05h),b"},
        Case{"IndexResIntoRegister", "0FDh, 0CBh, 0FBh, 0BFh", "FDCBFBBF",
             ".db  0FDh, 0CBh, 0FBh, 0BFh    ; res 7,(iy-5h),a"},
        Case{"IndexSll", "0DDh, 0CBh, 05h, 36h", "DDCB0536", ".db  0DDh, 0CBh, 05h, 36h    ; sll (ix+05h)"},
        Case{"IndexBitMirror", "0FDh, 0CBh, 05h, 41h", "FDCB0541", ".db  0FDh, 0CBh, 05h, 41h    ; bit 0,(iy+05h)"},
        Case{"OutZero", "0EDh, 71h", "ED71", ".db  0EDh, 71h    ; out (c),0"},
        Case{"InF", "0EDh, 70h", "ED70", ".db  0EDh, 70h    ; in f,(c)"},
        Case{"NegMirror", "0EDh, 4Ch", "ED4C", ".db  0EDh, 4Ch    ; neg"},
        Case{"RetnMirror", "0EDh, 55h", "ED55", ".db  0EDh, 55h    ; retn"},
        Case{"ImMirror", "0EDh, 7Eh", "ED7E", ".db  0EDh, 7Eh    ; im 2"},
        Case{"LoadHlTheLongWay", "0EDh, 6Bh, 72h, 98h", "ED6B7298", ".db  0EDh, 6Bh, 72h, 98h    ; ld hl,(09872h)"}),
    [](const auto& info) { return std::string(info.param.name); });

// An address inside the program in an undocumented operand gets no label,
// and the data format writes the bytes and the operand alike.
TEST_F(Undocumented, OperandsAreNumbersInTheDataFormat) {
    const RunOutput out = run({" .db 0EDh, 63h, 27h, 93h", " .db 0DDh, 26h, 10", " ret"},
                              [](RunRequest& r) { r.options.disassembly.dataFormat = DataFormat::Decimal; });
    EXPECT_EQ(bodyLines(out.src), (std::vector<std::string>{"     .db  237, 99, 39, 147    ; ld (09327h),hl",
                                                              "     .db  221, 38, 10    ; ld ixh, 10",
                                                              "     ret          "}));
}

// Every undocumented row of the project's table, one after another with
// easy operands: one commented .db line each, all in step.
TEST_F(Undocumented, EveryRowOfTheTableIsOneLine) {
    const InstructionTable table = InstructionTable::load(dataDir() + "tasm80.tab");
    std::vector<std::string> program, expected;
    for (const std::uint8_t first : {0xCB, 0xDD, 0xED, 0xFD}) {
        for (const InstructionRow& row : table.rowsStartingWith(first)) {
            if (!row.undocumented) continue;
            std::vector<std::uint8_t> code(row.opcode.begin(), row.opcode.end());
            std::string text(row.text().substr(0, row.text().find_last_not_of(' ') + 1));
            if (const auto index = text.find("x*)") != std::string::npos ? text.find("x*)") : text.find("y*)");
                index != std::string::npos) {
                code.insert(code.begin() + 2, 0x05);
                text.replace(index + 1, 1, "+05h");
            } else if (const auto star = text.find('*'); star != std::string::npos) {
                const bool word = row.length - static_cast<int>(row.opcode.size()) == 2;
                code.push_back(word ? 0x34 : 0x12);
                if (word) code.push_back(0x12);
                text.replace(star, 1, std::string(text[star - 1] == ',' ? " " : "") + (word ? "01234h" : "12h"));
            }
            ASSERT_EQ(code.size(), static_cast<std::size_t>(row.length)) << row.text();
            std::string items;
            for (const std::uint8_t b : code)
                items += (items.empty() ? "" : ", ") + std::string(b >= 0xA0 ? "0" : "") + hexDigits(b, 2) + "h";
            program.push_back(" .db " + items);
            expected.push_back("     .db  " + items + "    ; " + text);
        }
    }
    ASSERT_EQ(program.size(), 572u);
    const RunOutput out = run(program);
    EXPECT_EQ(bodyLines(out.src), expected);
}

}  // namespace
