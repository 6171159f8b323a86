// The instruction table: which columns of tasm80.tab are read, how a window
// of program bytes finds its row, and that the project's own table decodes
// every one of its rows back to the row's text and length.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "engine/number_text.h"
#include "engine/opcode_table.h"
#include "harness.h"
#include "state/run_error.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

TEST(OpcodeIndex, ReadsTemplateOpcodeLengthAndMarkersFromTheirColumns) {
    struct Case {
        std::string row, opcode, lowered;
        int length, indexPos, parenPos, blankPos, commaPos;
    };
    const Case cases[] = {
        {"ld   a,(ix*)    DD7E   3", "DD7E", "ld   a,(ix*) ", 3, 10, 0, 0, 0},
        {"ld   (iy*),*    FD36   4", "FD36", "ld   (iy*),* ", 4, 8, 0, 0, 11},
        {"bit  0,(ix*)    DDCB46 4", "DDCB46", "bit  0,(ix*) ", 4, 10, 0, 0, 0},
        {"ld   bc,*       01     3", "01", "ld   bc,*    ", 3, 0, 0, 0, 8},
        {"out  (*),a      D3     2", "D3", "out  (*),a   ", 2, 0, 6, 0, 0},
        {"jp   *          C3     3", "C3", "jp   *       ", 3, 0, 0, 5, 0},
        // A star in column 13 still has the blank of column 14 after it.
        {"call        *   CD     3", "CD", "call        *", 3, 0, 0, 12, 0},
        // Markers are looked for before the template is lowered.
        {"LD   A,(IX*)    DD7E   3", "DD7E", "ld   a,(ix*) ", 3, 0, 0, 0, 0},
        // The length is the row's last character; anything but a digit is 0.
        {"nop             00     x", "00", "nop          ", 0, 0, 0, 0, 0},
        {"nop             00", "00", "nop          ", 0, 0, 0, 0, 0},
        {"; Z80 opcodes", "", "; z80 opcodes", 0, 0, 0, 0, 0},
        {"", "", "", 0, 0, 0, 0, 0},
    };
    std::vector<std::string> table;
    for (const auto& c : cases) table.push_back(c.row);
    const OpcodeIndex index = indexOpcodeTable(table);
    ASSERT_EQ(index.rows.size(), std::size(cases));
    for (std::size_t i = 0; i < index.rows.size(); ++i) {
        const OpcodeRow& r = index.rows[i];
        const Case& c = cases[i];
        SCOPED_TRACE(c.row);
        EXPECT_EQ(r.row, c.row);
        EXPECT_EQ(r.opcode, c.opcode);
        EXPECT_EQ(r.lowered, c.lowered);
        EXPECT_EQ(r.length, c.length);
        EXPECT_EQ(r.indexPos, c.indexPos);
        EXPECT_EQ(r.parenPos, c.parenPos);
        EXPECT_EQ(r.blankPos, c.blankPos);
        EXPECT_EQ(r.commaPos, c.commaPos);
    }
}

TEST(OpcodeIndex, YMarkerCountsOnlyWithoutAnXMarker) {
    const OpcodeIndex index = indexOpcodeTable({"ld   a,(iy*)    FD7E   3", "ld (y*),(x*)    FD7E   3"});
    EXPECT_EQ(index.rows[0].indexPos, 10);
    EXPECT_EQ(index.rows[1].indexPos, 10);
}

TEST(OpcodeTableLoad, KeepsTheFirst24CharactersOfEachLineInFileOrder) {
    TempDir dir;
    dir.write("tasm80.tab", "; heading\r\nnop             00     1  comment\r\n\r\nret             C9     1\r\n");
    State s;
    s.Paths.tableDir = dir.path;
    s.TableFromFile = 1;
    loadOpcodeTable(s);
    const std::vector<std::string> expected = {"; heading", "nop             00     1", "",
                                               "ret             C9     1"};
    EXPECT_EQ(s.OpcodeTable, expected);
    EXPECT_EQ(s.TableFromFile, 0);
}

TEST(OpcodeTableLoad, RefusesAMissingOrEmptyTable) {
    TempDir dir;
    State s;
    s.Paths.tableDir = dir.path;
    EXPECT_THROW(loadOpcodeTable(s), RunError);
    dir.write("tasm80.tab", "");
    EXPECT_THROW(loadOpcodeTable(s), RunError);
}

TEST(OpcodeLists, HoldTheCallsJumpsRelativeJumpsAndLoads) {
    EXPECT_STREQ(kCallJumpList, "DC FC D4 CD C4 F4 EC E4 CC C3 DA FA D2 C2 EA E2 CA F2");
    EXPECT_STREQ(kRelativeList, "38 30 20 28 18 10");
    EXPECT_STREQ(kLoadList, "3A ED4B 01 ED5B 11 2A 21 DD2A DD21 FD21 FD2A ED7B 31 32 ED43 ED53 22 DD22 FD22 ED73");
}

// Runs the passes with Labels off on a program, with a table of its own
// when rows are given.
PassOutput decode(const std::string& program, const std::vector<std::string>& rows = {}) {
    TempDir tables;
    if (!rows.empty()) tables.write("tasm80.tab", crlf(rows));
    return runPasses(program, [&](State& s) {
        s.Labels = kOff;
        if (!rows.empty()) s.Paths.tableDir = tables.path;
    });
}

// The listing up to its end-address line.
std::string body(const std::string& listing) { return listing.substr(0, listing.find("\r\n\r\n ; ")); }

class OpcodeLookup : public FixedTrailerTime {};

TEST_F(OpcodeLookup, FirstMatchingRowInFileOrderWins) {
    const std::string ldIx = "ld   ix,*       DD21   4";
    const std::string prefix = "pfx  ix         DD     1";
    const std::string ldHl = "ld   hl,*       21     3";
    EXPECT_EQ(body(decode("DD213412", {prefix, ldHl, ldIx}).lst),
              " 9327   DD        pfx  ix      \r\n"
              " 9328   213412    ld   hl, 01234h\r\n"
              " 932B   ");
    EXPECT_EQ(body(decode("DD213412", {ldIx, prefix, ldHl}).lst),
              " 9327   DD213412  ld   ix, 01234h\r\n"
              " 932B   ");
}

TEST_F(OpcodeLookup, FourByteIndexRowsSkipTheDisplacementWhenComparing) {
    EXPECT_EQ(body(decode("DDCB0546").lst),
              " 9327   DDCB0546  bit  0,(ix+05h)\r\n"
              " 932B   ");
    EXPECT_EQ(body(decode("FDCBFBC6").lst),
              " 9327   FDCBFBC6  set  0,(iy-5h)\r\n"
              " 932B   ");
}

TEST_F(OpcodeLookup, RowsWithoutTheFirstBytesDigitsNeverMatch) {
    const PassOutput out = decode("C9", {"; C9 heading", "", "ret             C9     1"});
    EXPECT_EQ(out.lst, " 9327   C9        ret          \r\n 9328   " + trailer(1, 0));
}

TEST_F(OpcodeLookup, ByteThatBeginsNoRowIsData) {
    const PassOutput out = decode("01C9", {"ret             C9     1"});
    EXPECT_EQ(out.lst,
              " 9327             .db  01h\r\n"
              " 9328   C9        ret          \r\n"
              " 9329   " +
                  trailer(1, 1));
}

TEST_F(OpcodeLookup, WithoutFindDataALoadOfAnAddressIsAJumpTarget) {
    // ld hl,932B; ret; ret; ret; ret
    const auto run = [](Flag findDb) {
        return runPasses("212B93C9C9C9C9", [&](State& s) { s.FindDb = findDb; });
    };
    const std::string jumpLine = " 9327   212B93    ld   hl, Label1\r\n";
    const std::string loadLine = " 9327   212B93    ld   hl, Str1\r\n";
    const PassOutput jump = run(kOff);
    EXPECT_EQ(jump.lst.substr(0, jumpLine.size()), jumpLine);
    EXPECT_EQ(jump.labels, "932BLabel1\r\n");
    EXPECT_TRUE(jump.state.CodeTargets.contains("932B"));
    EXPECT_TRUE(jump.state.DataTargets.empty());

    const PassOutput load = run(kOn);
    EXPECT_EQ(load.lst.substr(0, loadLine.size()), loadLine);
    EXPECT_EQ(load.labels, "932BStr1\r\n");
    EXPECT_TRUE(load.state.DataTargets.contains("932B"));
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

// The program bytes of a row with easy operands, the listing's byte field and
// the text the row must give at origin 9327 with labels off.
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
    if (positionIn(kRelativeList, r.opcode.substr(0, 2)) > 0)
        return {r.opcode + "05", head + (comma ? " " : "") + "0" + hex4(0x9327 + r.length + 5) + "h    ;5"};
    return {r.opcode + "12", head + (comma ? " " : "") + "12h"};
}

class ProjectTable : public FixedTrailerTime {};

TEST_F(ProjectTable, EveryRowDecodesItsOwnBytesToItsOwnTextAndLength) {
    const std::vector<TableRow> rows = projectRows();
    ASSERT_GT(rows.size(), 600u);
    for (const TableRow& r : rows) {
        SCOPED_TRACE(r.line);
        ASSERT_GE(r.length, 1);
        ASSERT_LE(r.length, 4);
        const Expected e = expectedFor(r);
        ASSERT_EQ(e.bytes.size(), 2u * r.length);
        const PassOutput out = runPasses(e.bytes, [](State& s) {
            s.Labels = kOff;
            s.FindDb = kOff;
            s.DataType = 1;
        });
        const std::string field = e.bytes + std::string(10 - e.bytes.size(), ' ');
        EXPECT_EQ(out.lst, " 9327   " + field + e.text + "\r\n " + hex4(0x9327 + r.length) + "   " + trailer(1, 0));
        EXPECT_EQ(out.src, "     " + e.text + "\r\n" + trailer(1, 0));
    }
}

}  // namespace
