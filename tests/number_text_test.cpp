// The number texts that give the listing and the source their look, and the
// header line writer built on them.
#include <gtest/gtest.h>

#include <climits>

#include "engine/equate_source.h"
#include "engine/number_text.h"
#include "engine/opcode_table.h"
#include "engine/output.h"
#include "engine/pass_context.h"

using namespace kestrel;

namespace {

struct HexCase {
    std::string text;
    std::int32_t value;
};

TEST(Hextodec, ReadsHexadecimalTextTheWayTheOriginBoxAndTheWindowNeedIt) {
    const HexCase cases[] = {
        {"9327", 37671},
        {"", 0},
        {"12G4", 18},           // reading stops at the first other character
        {"G1", 0},              // nothing read
        {"ffff", 65535},        // either case; four digits are never negative
        {"FFFF", 65535},
        {"0FFh", 255},          // the h of a number text ends the digits
        {" 9 3\t2\n7", 37671},  // blanks, tabs and line feeds inside are skipped
        {"7FFFFFFF", INT32_MAX},
        {"80000000", INT32_MIN},  // eight digits from 8 up are negative
        {"FFFFFFFF", -1},
    };
    for (const auto& c : cases) {
        State s;
        s.HexText = c.text;
        hextodec(s);
        EXPECT_EQ(s.DecValue, c.value) << '"' << c.text << '"';
        EXPECT_EQ(s.HexText, c.text);
    }
}

TEST(Dodapc, GivesAtLeastFourUpperCaseDigits) {
    const std::pair<std::int32_t, std::string> cases[] = {
        {0, "0000"}, {5, "0005"}, {0xABC, "0ABC"}, {0x9327, "9327"}, {0xFFFF, "FFFF"}, {0x10000, "10000"},
    };
    for (const auto& [pc, text] : cases) {
        State s;
        s.PC = pc;
        dodapc(s);
        EXPECT_EQ(s.PcText, text) << pc;
    }
}

TEST(Putin0, PutsAZeroBeforeALetterDigitAndChangesTheCallersText) {
    struct Case {
        std::string in, numberText, textAfter;
    };
    const Case cases[] = {
        {"B7", "0B7h", "0B7"},
        {"7B", "7Bh", "7B"},
        {"FF", "0FFh", "0FF"},
        {"3E", "3Eh", "3E"},
        {"00", "00h", "00"},
        {"A0", "0A0h", "0A0"},
        {"b7", "b7h", "b7"},  // only upper-case letters count
        {"", "0h", "0"},      // an empty text counts as starting with a letter
    };
    for (const auto& c : cases) {
        State s;
        std::string text = c.in;
        putin0(s, text);
        EXPECT_EQ(s.NumberText, c.numberText) << '"' << c.in << '"';
        EXPECT_EQ(text, c.textAfter) << '"' << c.in << '"';
    }
}

TEST(Whattype, RendersADataByteInTheChosenForm) {
    struct Case {
        std::int16_t dataType;
        std::string in, out;
    };
    const Case cases[] = {
        {1, "0A", "0Ah"},       {1, "FF", "0FFh"},      {1, "00", "00h"},       {1, "41", "41h"},
        {2, "0A", "10"},        {2, "FF", "255"},       {2, "00", "0"},         {2, "80", "128"},
        {3, "0A", "00001010b"}, {3, "FF", "11111111b"}, {3, "00", "00000000b"}, {3, "01", "00000001b"},
        {0, "0A", "0A"},        {4, "FF", "FF"},
    };
    for (const auto& c : cases) {
        State s;
        s.DataType = c.dataType;
        s.DataText = c.in;
        whattype(s);
        EXPECT_EQ(s.DataText, c.out) << "DataType " << c.dataType << ", " << c.in;
    }
}

TEST(Whattype, HexadecimalFormWorksOnACopyOfTheText) {
    State s;
    s.DataType = 1;
    s.DataText = "C9";
    whattype(s);
    EXPECT_EQ(s.DataText, "0C9h");
    EXPECT_EQ(s.NumberText, "0C9h");
}

TEST(Whattype, BinaryFormLeavesTheHalvedValueAndThePaddedDigits) {
    State s;
    s.DataType = 3;
    s.DataText = "05";
    whattype(s);
    EXPECT_EQ(s.DataText, "00000101b");
    EXPECT_EQ(s.NumberText, "00000101");
    EXPECT_EQ(s.DecValue, 0);
}

struct PrintitCase {
    std::string workValue, instrText, listing;
};

TEST(Printit, WritesAHeaderLineToBothFilesWithATenCharacterByteField) {
    const PrintitCase cases[] = {
        {"C9", "ret", " 9D95   C9        ret\r\n"},
        {"1812", ".dw  x", " 9D95   1812      .dw  x\r\n"},
        {"0123456789", "ret", " 9D95   0123456789ret\r\n"},  // a full field leaves no blank
    };
    for (const auto& c : cases) {
        State s;
        Host host;
        const OpcodeIndex table;
        EquateSource equates;
        PassContext context(s, host, table, equates);
        s.PC = 0x9D95;
        s.WorkValue = c.workValue;
        s.InstrText = c.instrText;
        printit(context);
        EXPECT_EQ(context.lst, c.listing);
        EXPECT_EQ(context.src, "     " + c.instrText + "\r\n");
        EXPECT_EQ(s.PcText, "9D95");
    }
}

}  // namespace
