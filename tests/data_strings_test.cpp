// Data bytes: their item texts, quoted strings of printable bytes, where a
// ".db" line ends, and how long a data run of pass 2 lasts.
#include <gtest/gtest.h>

#include "engine/data_step.h"
#include "engine/number_text.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

class DataLines : public FixedTrailerTime {};

// A data line of the listing and of the source.
std::string lstDb(const std::string& address, const std::string& items) {
    return " " + address + std::string(13, ' ') + ".db  " + items;
}
std::string srcDb(const std::string& items) { return "     .db  " + items; }

// ld hl,9D98 at 9D95 makes pass 1 take 9D98 as a data start (with a label),
// so pass 2 writes the bytes from there as data.
const std::string kLoadOf9D98 = "21989D";
const std::string kFirstLst = " 9D95   21989D    ld   hl, Str1\r\n";
const std::string kFirstSrc = "     ld   hl, Str1\r\n";

PassOutput dataAt9D98(const std::string& data, const std::function<void(State&)>& adjust = {}) {
    return runPasses(kLoadOf9D98 + data, [&](State& s) {
        s.OrgText = "9D95";
        if (adjust) adjust(s);
    });
}

TEST_F(DataLines, ItemsFollowTheDataTypeAndFindStrings) {
    struct Case {
        std::string data;
        std::int16_t dataType;
        Flag findStrings;
        std::string items;
    };
    const Case cases[] = {
        {"48692100", 1, kOn, "\"Hi!\", 00h"},
        {"01FF00", 1, kOn, "01h, 0FFh, 00h"},
        {"41420D00", 1, kOn, "\"AB\", 0Dh, 00h"},  // 9D9B has no label and starts no data
        {"01FF00", 2, kOn, "1, 255, 0"},
        {"01FF00", 3, kOn, "00000001b, 11111111b, 00000000b"},
        {"48692100", 1, kOff, "48h, 69h, 21h, 00h"},
        {"2B3A5D7A202900", 1, kOn, "\"+:]z )\", 00h"},
        {"41225C5B242A277B00", 1, kOn, "\"A\", 22h, 5Ch, 5Bh, 24h, 2Ah, 27h, 7Bh, 00h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const PassOutput out = dataAt9D98(c.data, [&](State& s) {
            s.DataType = c.dataType;
            s.FindStrings = c.findStrings;
        });
        const std::string end = hex4(0x9D98 + static_cast<int>(c.data.size()) / 2);
        const auto dataBytes = static_cast<long long>(c.data.size() / 2);
        EXPECT_EQ(out.lst, kFirstLst + lstDb("9D98", c.items) + "\r\n " + end + "   " + trailer(1, dataBytes));
        EXPECT_EQ(out.src, kFirstSrc + srcDb(c.items) + "\r\n" + trailer(1, dataBytes));
        EXPECT_EQ(out.labels, "9D98Str1\r\n");
    }
}

TEST_F(DataLines, ZeroEndsTheLineAndTheRunGoesOnWithANewLine) {
    const PassOutput out = dataAt9D98("01000200");
    EXPECT_EQ(out.lst, kFirstLst + lstDb("9D98", "01h, 00h") + "\r\n" + lstDb("9D9A", "02h, 00h") + "\r\n 9D9C   " +
                           trailer(1, 4));
    EXPECT_EQ(out.src, kFirstSrc + srcDb("01h, 00h") + "\r\n" + srcDb("02h, 00h") + "\r\n" + trailer(1, 4));
}

TEST_F(DataLines, CharacterAfterNumbersStartsANewLine) {
    const PassOutput out = dataAt9D98("014100");
    EXPECT_EQ(out.lst, kFirstLst + lstDb("9D98", "01h") + "\r\n" + lstDb("9D99", "\"A\", 00h") + "\r\n 9D9B   " +
                           trailer(1, 3));
    EXPECT_EQ(out.src, kFirstSrc + srcDb("01h") + "\r\n" + srcDb("\"A\", 00h") + "\r\n" + trailer(1, 3));
}

TEST_F(DataLines, DoubleQuoteEndsAStringAndTheNextCharacterStartsANewLine) {
    const PassOutput out = dataAt9D98("41224200");
    EXPECT_EQ(out.src, kFirstSrc + srcDb("\"A\", 22h") + "\r\n" + srcDb("\"B\", 00h") + "\r\n" + trailer(1, 4));
    EXPECT_EQ(out.lst, kFirstLst + lstDb("9D98", "\"A\", 22h") + "\r\n" + lstDb("9D9A", "\"B\", 00h") +
                           "\r\n 9D9C   " + trailer(1, 4));
}

TEST_F(DataLines, ThirtyItemsMakeALineAndTheZeroLineEndDoesNotResetTheCount) {
    // Twenty numbers and a zero are 21 items; the next line takes 9 more.
    std::string data;
    for (int i = 0; i < 20; ++i) data += "01";
    data += "00";
    for (int i = 0; i < 10; ++i) data += "02";
    const PassOutput out = dataAt9D98(data);
    std::string first, second;
    for (int i = 0; i < 20; ++i) first += "01h, ";
    first += "00h";
    for (int i = 0; i < 9; ++i) second += (i ? ", " : "") + std::string("02h");
    EXPECT_EQ(out.lst, kFirstLst + lstDb("9D98", first) + "\r\n" + lstDb("9DAD", second) + "\r\n" +
                           lstDb("9DB6", "02h") + "\r\r\n 9DB7   " + trailer(1, 31));
    EXPECT_EQ(out.src, kFirstSrc + srcDb(first) + "\r\n" + srcDb(second) + "\r\n" + srcDb("02h") + "\r\r\n" +
                           trailer(1, 31));
}

TEST_F(DataLines, StringOpenAtThirtyItemsIsClosedAndReopenedOnTheNextLine) {
    std::string data;
    for (int i = 0; i < 35; ++i) data += "41";
    data += "00";
    const PassOutput out = dataAt9D98(data);
    const std::string thirty(30, 'A');
    // The source's string line ends with a lone CR.
    EXPECT_EQ(out.src, kFirstSrc + srcDb("\"" + thirty + "\"") + "\r" + srcDb("\"AAAAA\", 00h") + "\r\n" +
                           trailer(1, 36));
    EXPECT_EQ(out.lst, kFirstLst + lstDb("9D98", "\"" + thirty + "\"") + "\r\n" +
                           lstDb("9DB6", "\"AAAAA\", 00h") + "\r\n 9DBC   " + trailer(1, 36));
}

TEST_F(DataLines, LabelInsideAStringStartsANewLine) {
    // ld hl,9D9B; jp 9D9D; "ABCD", 0
    const PassOutput out = runPasses("219B9DC39D9D4142434400", [](State& s) { s.OrgText = "9D95"; });
    EXPECT_EQ(out.lst,
              " 9D95   219B9D    ld   hl, Str1\r\n"
              " 9D98   C39D9D    jp   Label1\r\n" +
                  lstDb("9D9B", "\"AB\"") + "\r\n" + lstDb("9D9D", "\"CD\", 00h") + "\r\n 9DA0   " + trailer(2, 5));
    EXPECT_EQ(out.src,
              "     ld   hl, Str1\r\n"
              "     jp   Label1\r\n" +
                  srcDb("\"AB\"") + "\r" + srcDb("\"CD\", 00h") + "\r\n" + trailer(2, 5));
    EXPECT_EQ(out.labels, "9D9BStr1\r\n9D9DLabel1\r\n");
}

TEST_F(DataLines, NumberAfterAStringMovesToItsOwnLineBeforeAKnownAddress) {
    // ld hl,9D9B; ld hl,9D9E; "AB", 0Dh at 9D9D, then "C", 0 at 9D9E.
    const PassOutput out = runPasses("219B9D219E9D41420D4300", [](State& s) { s.OrgText = "9D95"; });
    EXPECT_EQ(out.lst,
              " 9D95   219B9D    ld   hl, Str1\r\n"
              " 9D98   219E9D    ld   hl, Str2\r\n" +
                  lstDb("9D9B", "\"AB\"") + "\r" + lstDb("9D9D", "0Dh") + "\r\n" + lstDb("9D9E", "\"C\", 00h") +
                  "\r\n 9DA0   " + trailer(2, 5));
    EXPECT_EQ(out.src,
              "     ld   hl, Str1\r\n"
              "     ld   hl, Str2\r\n" +
                  srcDb("\"AB\"") + "\r" + srcDb("0Dh") + "\r\n" + srcDb("\"C\", 00h") + "\r\n" + trailer(2, 5));
}

TEST_F(DataLines, DataRunStopsAfterAZeroOnlyBeforeAKnownAddress) {
    // ld hl,9D9B; jp 9D9E (or jp 9D95); "AB", 0; ret
    const PassOutput known = runPasses("219B9DC39E9D414200C9", [](State& s) { s.OrgText = "9D95"; });
    EXPECT_EQ(known.lst,
              " 9D95   219B9D    ld   hl, Str1\r\n"
              " 9D98   C39E9D    jp   Label1\r\n" +
                  lstDb("9D9B", "\"AB\", 00h") + "\r\n" + " 9D9E   C9        ret          \r\n 9D9F   " +
                  trailer(3, 3));
    const PassOutput unknown = runPasses("219B9DC3959D414200C9", [](State& s) { s.OrgText = "9D95"; });
    EXPECT_EQ(unknown.lst,
              " 9D95   219B9D    ld   hl, Str1\r\n"
              " 9D98   C3959D    jp   Label1\r\n" +
                  lstDb("9D9B", "\"AB\", 00h") + "\r\n" + lstDb("9D9E", "0C9h") + "\r\r\n 9D9F   " + trailer(2, 4));
    EXPECT_EQ(unknown.src,
              "     ld   hl, Str1\r\n"
              "     jp   Label1\r\n" +
                  srcDb("\"AB\", 00h") + "\r\n" + srcDb("0C9h") + "\r\r\n" + trailer(2, 4));
}

TEST_F(DataLines, InPassOneEveryLookupThatComparesARowResetsTheItemCount) {
    // ED begins rows, so each ED byte resets the count and 35 stay on one
    // line; 01 begins no row of a table that only knows ret, so the line
    // breaks after 30.
    std::string eds, ones, edItems, firstOnes, lastOnes;
    for (int i = 0; i < 35; ++i) {
        eds += "ED";
        ones += "01";
        edItems += (i ? ", " : "") + std::string("0EDh");
        (i < 30 ? firstOnes : lastOnes) += (i % 30 ? ", " : "") + std::string("01h");
    }
    const PassOutput ed = runPasses(eds, [](State& s) { s.Labels = kOff; });
    EXPECT_EQ(ed.lst, lstDb("9327", edItems) + "\r\r\n 934A   " + trailer(0, 35));

    TempDir tables;
    tables.write("tasm80.tab", "ret             C9     1\r\n");
    const PassOutput one = runPasses(ones, [&](State& s) { s.Paths.tableDir = tables.path; });
    EXPECT_EQ(one.lst, lstDb("9327", firstOnes) + "\r\n" + lstDb("9345", lastOnes) + "\r\r\n 934A   " + trailer(0, 35));
    EXPECT_EQ(one.src, srcDb(firstOnes) + "\r\n" + srcDb(lastOnes) + "\r\r\n" + trailer(0, 35));
}

TEST(PrintableByte, TakesTheTextBytesButNeitherDoubleQuoteNorBackslash) {
    for (int v = 0; v < 256; ++v) {
        const bool listed = v == 0x20 || v == 0x21 || v == 0x23 || v == 0x25 || v == 0x26 || v == 0x28 || v == 0x29;
        const bool expected = listed || (v >= 43 && v <= 90) || (v >= 93 && v <= 122);
        EXPECT_EQ(printableByte(v), expected) << v;
    }
}

}  // namespace
