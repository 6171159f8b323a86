// The instruction table: how a window of program bytes finds its row, what
// the loader refuses (in the Z80's table and the eZ80's), and that the
// project's own Z80 table decodes every one of its rows back to the row's
// text and length, which z80asm assembles to the row's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "base/hex.h"
#include "base/run_error.h"
#include "harness.h"
#include "isa/instruction_table.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

TEST(InstructionTableLoad, RefusesAMissingOrEmptyTable) {
    TempDir dir;
    EXPECT_THROW(InstructionTable::load(dir.path + "tasm80.tab"), RunError);
    dir.write("tasm80.tab", "");
    EXPECT_THROW(InstructionTable::load(dir.path + "tasm80.tab"), RunError);
}

// The eZ80's table is read from its own file and checked as the Z80's is;
// the Z80's undocumented rows beside it are never read (garbled here, they
// would refuse the table).
TEST(InstructionTableLoad, Ez80TableIsCheckedAndReadAlone) {
    TempDir dir;
    const std::string table = dataFile("ez80.tab");
    const auto message = [&] {
        try {
            InstructionTable::load(dir.path, InstructionSet::Ez80);
        } catch (const RunError& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    EXPECT_EQ(message().rfind("cannot read the instruction table " + dir.path + "ez80.tab: ", 0), 0u) << message();
    dir.write("undocumented.tab", "garbled\n");
    dir.write("ez80.tab", table);
    EXPECT_EQ(message(), "read");
    EXPECT_EQ(InstructionTable::load(dir.path + "ez80.tab").size(), InstructionTable::load(dataDir(), InstructionSet::Ez80).size());
    dir.write("ez80.tab", table.substr(0, table.find("\n; ED")));
    EXPECT_EQ(message(), "Bad instruction table " + dir.path + "ez80.tab: no row for the opcode byte DDh (is the file cut short?)");
    const std::size_t tst = table.find("\ntst  a,*");
    dir.write("ez80.tab", table.substr(0, tst) + "\ntst  a,*        ED64   2" + table.substr(table.find('\n', tst + 1)));
    const auto line = std::count(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(tst) + 1, '\n') + 1;
    EXPECT_EQ(message(), "Bad instruction table " + dir.path + "ez80.tab line " + std::to_string(line) +
                             ": length 2 but an opcode of 2 bytes and one operand");
}

// The listing's lines after the origin block, up to its end-address line,
// of a program decoded with labels off and a table of its own when rows
// are given.
std::string decoded(const std::string& program, const std::vector<std::string>& rows = {}) {
    const std::string lst = afterOrigin(disassembleBytes(bytes(program), [&](BytesRun& r) {
                                            r.options.labels = false;
                                            if (!rows.empty()) r.table = crlf(rows);
                                        }).listing);
    return lst.substr(0, lst.find("\r\n\r\n ; "));
}

TEST(InstructionLookup, FirstMatchingRowInFileOrderWins) {
    const std::string ldIx = "ld   ix,*       DD21   4";
    const std::string prefix = "pfx  ix         DD     1";
    const std::string ldHl = "ld   hl,*       21     3";
    EXPECT_EQ(decoded("DD213412", {prefix, ldHl, ldIx}),
              " 9327   DD        pfx  ix      \r\n"
              " 9328   213412    ld   hl, 01234h\r\n"
              " 932B   ");
    EXPECT_EQ(decoded("DD213412", {ldIx, prefix, ldHl}),
              " 9327   DD213412  ld   ix, 01234h\r\n"
              " 932B   ");
}

TEST(InstructionLookup, FourByteIndexRowsSkipTheDisplacementWhenComparing) {
    EXPECT_EQ(decoded("DDCB0546"), " 9327   DDCB0546  bit  0,(ix+05h)\r\n 932B   ");
    EXPECT_EQ(decoded("FDCBFBC6"), " 9327   FDCBFBC6  set  0,(iy-5h)\r\n 932B   ");
}

TEST(InstructionLookup, RowsWithoutTheFirstBytesDigitsNeverMatch) {
    EXPECT_EQ(decoded("C9", {"; C9 heading", "", "ret             C9     1"}), " 9327   C9        ret          \r\n 9328   ");
}

// Rows as people edit them: tabs or blanks between the fields, digits of
// either case, a comment after the length; the text is printed padded to
// its 13 columns all the same.
TEST(InstructionLookup, RowsInAnyLayoutReadAlike) {
    const std::string expected = " 9327   3E41      ld   a, 41h\r\n 9329   C9        ret          \r\n 932A   ";
    EXPECT_EQ(decoded("3E41C9", {"ld   a,*        3E     2", "ret             C9     1"}), expected);
    EXPECT_EQ(decoded("3E41C9", {"LD   A,*\t3e\t2", "  ret c9 1 ; return"}), expected);
}

TEST(InstructionLookup, ByteThatBeginsNoRowIsData) {
    EXPECT_EQ(decoded("01C9", {"ret             C9     1"}),
              listedData("9327", "01h") + "\r\n"
              " 9328   C9        ret          \r\n"
              " 9329   ");
}

TEST(InstructionLookup, WithoutFindDataALoadOfAnAddressIsAJumpTarget) {
    // ld hl,932B; ret; ret; ret; ret
    const auto run = [](bool findData) {
        return disassembleBytes(bytes("212B93C9C9C9C9"), [&](BytesRun& r) { r.options.findData = findData; });
    };
    const std::string jump = afterOrigin(run(false).source);
    EXPECT_EQ(jump.substr(0, 23), "     ld   hl, Label1\r\n ");
    EXPECT_NE(jump.find("\r\nLabel1:\r\n     ret"), std::string::npos);
    const std::string load = afterOrigin(run(true).source);
    EXPECT_EQ(load.substr(0, 21), "     ld   hl, Str1\r\n ");
    EXPECT_NE(load.find("\r\nStr1:\r\n     .db  0C9h"), std::string::npos);
}

// One row of the project's table, as the test reads it.
struct TableRow {
    std::string line, templ, opcode;
    int length;
};

std::vector<TableRow> projectRows() {
    std::ifstream in(dataDir() + "tasm80.tab", std::ios::binary);
    std::vector<TableRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 24) continue;
        std::string opcode = line.substr(16, 6);
        while (!opcode.empty() && opcode.back() == ' ') opcode.pop_back();
        if (opcode.size() < 2 || !std::isxdigit(static_cast<unsigned char>(opcode[0])) ||
            !std::isxdigit(static_cast<unsigned char>(opcode[1])))
            continue;
        std::string templ = line.substr(0, 13);
        for (char& c : templ) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        rows.push_back({line, templ, opcode, line[23] - '0'});
    }
    return rows;
}

bool isRelative(const std::string& opcode) {
    for (const char* jump : {"38", "30", "20", "28", "18", "10"})
        if (opcode == jump) return true;
    return false;
}

// The program bytes of a row with easy operands and the text the row must
// give at origin 9327 with labels off.
struct Expected {
    std::string bytes, text;
};

Expected expectedFor(const TableRow& r) {
    const std::string& t = r.templ;
    const auto star = t.find('*');
    const int operandBytes = r.length - static_cast<int>(r.opcode.size()) / 2;
    if (star == std::string::npos) return {r.opcode + std::string(2 * operandBytes, '0'), t};
    const std::string head = t.substr(0, star);
    const std::string rest = t.substr(star + 1);
    const bool index = t.find("x*)") != std::string::npos || t.find("y*)") != std::string::npos;
    const bool paren = t.find("(*)") != std::string::npos;
    const bool comma = t.find(",*") != std::string::npos && !paren && !index;
    if (index && r.opcode.size() == 6)  // the displacement sits before the last byte
        return {r.opcode.substr(0, 4) + "05" + r.opcode.substr(4), head + "+05h)"};
    if (index && r.length == 4) return {r.opcode + "0512", head + "+05h), 12h"};
    if (index) return {r.opcode + "05", head + "+05h" + rest.substr(0, 6)};
    if (operandBytes == 2) {
        if (paren) return {r.opcode + "3412", head + "01234h" + rest};
        return {r.opcode + "3412", head + (comma ? " " : "") + "01234h"};
    }
    if (paren) return {r.opcode + "12", head + "12h" + rest};
    if (isRelative(r.opcode))
        return {r.opcode + "05", head + (comma ? " " : "") + "0" + addressText(0x9327 + r.length + 5) + "h    ;5"};
    return {r.opcode + "12", head + (comma ? " " : "") + "12h"};
}

TEST(ProjectTable, EveryRowDecodesItsOwnBytesToItsOwnTextAndLength) {
    const std::vector<TableRow> rows = projectRows();
    ASSERT_GT(rows.size(), 600u);
    for (const TableRow& r : rows) {
        SCOPED_TRACE(r.line);
        ASSERT_GE(r.length, 1);
        ASSERT_LE(r.length, 4);
        const Expected e = expectedFor(r);
        ASSERT_EQ(e.bytes.size(), 2u * r.length);
        const Document doc = disassembleBytes(bytes(e.bytes), [](BytesRun& run) {
            run.options.labels = false;
            run.options.findData = false;
        });
        const std::string field = e.bytes + std::string(10 - e.bytes.size(), ' ');
        EXPECT_EQ(afterOrigin(doc.listing),
                  " 9327   " + field + e.text + "\r\n " + addressText(0x9327 + r.length) + "   " + trailer(1, 0));
        EXPECT_EQ(afterOrigin(doc.source), "     " + e.text + "\r\n" + trailer(1, 0));
    }
}


// The row's text as z80asm reads it, with the operands expectedFor puts in
// its bytes: displacement +5, then 12h, 1234h, or a relative jump of 5.
std::string assemblerText(const TableRow& r) {
    std::string text = r.templ.substr(0, r.templ.find_last_not_of(' ') + 1);
    const bool index = text.find("x*)") != std::string::npos || text.find("y*)") != std::string::npos;
    const int operandBytes = r.length - static_cast<int>(r.opcode.size()) / 2 - (index ? 1 : 0);
    for (auto star = text.find('*'); star != std::string::npos; star = text.find('*')) {
        std::string value = operandBytes == 2 ? "1234h" : "12h";
        if (text[star - 1] == 'x' || text[star - 1] == 'y') value = "+5";
        else if (isRelative(r.opcode)) value = "$+" + std::to_string(r.length + 5);
        text.replace(star, 1, value);
    }
    return text;
}

// The first row whose bytes differ in made, by the rows' places in the
// program their bytes make in order.
std::string firstDifferentRow(const std::vector<TableRow>& rows, const std::string& expected, const std::string& made) {
    std::size_t at = 0;
    for (const TableRow& r : rows) {
        const std::size_t n = static_cast<std::size_t>(r.length);
        if (made.compare(at, n, expected, at, n) != 0) return r.line + " (at byte " + std::to_string(at) + ")";
        at += n;
    }
    return made.size() == expected.size() ? "none" : "the lengths differ";
}

// The bytes of every row of the project's table, one after the other.
std::string everyRowsBytes(const std::vector<TableRow>& rows) {
    std::string program;
    for (const TableRow& r : rows) program += bytes(expectedFor(r).bytes);
    return program;
}

// The table checked against an assembler that knows nothing of it: z80asm
// makes each row's bytes from the row's text.
TEST(ProjectTable, Z80asmMakesEveryRowsBytesFromItsText) {
    if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    const std::vector<TableRow> rows = projectRows();
    std::string source = ".org 09327h\n";
    for (const TableRow& r : rows) source += "     " + assemblerText(r) + "\n";
    const std::string expected = everyRowsBytes(rows);
    TempDir work;
    const std::string made = assembleTasm(work, source);
    EXPECT_TRUE(made == expected) << "first row that differs: " << firstDifferentRow(rows, expected, made);
}

// Every row's bytes in one program, decoded as instructions only: z80asm
// assembles the source back to them.
TEST(ProjectTable, EveryRowDisassembledAssemblesBackWithZ80asm) {
    if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    const std::vector<TableRow> rows = projectRows();
    const std::string program = everyRowsBytes(rows);
    for (const bool labels : {false, true}) {
        SCOPED_TRACE(labels ? "labels" : "no labels");
        const Document doc = disassembleBytes(program, [&](BytesRun& run) {
            run.options.labels = labels;
            run.options.findData = false;
            run.options.traceCode = false;
            run.options.systemCalls = false;
        });
        TempDir work;
        const std::string made = assembleTasm(work, doc.source);
        EXPECT_TRUE(made == program) << "first row that differs: " << firstDifferentRow(rows, program, made);
    }
}

}  // namespace
