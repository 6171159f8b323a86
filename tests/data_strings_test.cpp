// Data bytes: their item texts, quoted strings of printable bytes, where a
// ".db" line ends, and how long a data run of the second walk lasts.
#include <gtest/gtest.h>

#include "base/hex.h"
#include "harness.h"
#include "render/numbers.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// A data line of the listing and of the source.
std::string lstDb(const std::string& address, const std::string& items) { return listedData(address, items); }
std::string srcDb(const std::string& items) { return "     .db  " + items; }

// The label block above a line.
std::string label(const std::string& name) { return "\r\n" + name + ":\r\n"; }
// A label in the listing, below the line that says where it is used.
std::string listedLabel(const std::string& name, const std::string& uses) {
    return "\r\n ; " + uses + "\r\n" + name + ":\r\n";
}

// ld hl,9D98 at 9D95 makes the first walk take 9D98 as a data start (with a label),
// so the second walk writes the bytes from there as data.
const std::string kLoadOf9D98 = "21989D";
const std::string kFirstLst = " 9D95   21989D    ld   hl, Str1\r\n" + listedLabel("Str1", "address taken at 09D95h");
const std::string kFirstSrc = "     ld   hl, Str1\r\n" + label("Str1");

// The lines after the origin block of a program at 9D95.
struct Body {
    std::string lst, src;
};

Body at9D95(const std::string& program, const std::function<void(BytesRun&)>& adjust = {}) {
    const Document doc = disassembleBytes(bytes(program), [&](BytesRun& r) {
        r.origin = 0x9D95;
        if (adjust) adjust(r);
    });
    return {afterOrigin(doc.listing), afterOrigin(doc.source)};
}

Body dataAt9D98(const std::string& data, const std::function<void(BytesRun&)>& adjust = {}) {
    return at9D95(kLoadOf9D98 + data, adjust);
}

TEST(DataLines, ItemsFollowTheDataFormatAndFindStrings) {
    struct Case {
        std::string data;
        DataFormat format;
        bool findStrings;
        std::string items;
    };
    const Case cases[] = {
        {"48692100", DataFormat::Hex, true, "\"Hi!\", 00h"},
        {"01FF00", DataFormat::Hex, true, "01h, 0FFh, 00h"},
        {"41420D00", DataFormat::Hex, true, "\"AB\", 0Dh, 00h"},  // 9D9B has no label and starts no data
        {"01FF00", DataFormat::Decimal, true, "1, 255, 0"},
        {"01FF00", DataFormat::Binary, true, "00000001b, 11111111b, 00000000b"},
        {"48692100", DataFormat::Hex, false, "48h, 69h, 21h, 00h"},
        {"2B3A5D7A202900", DataFormat::Hex, true, "\"+:]z )\", 00h"},
        {"41225C5B242A277B00", DataFormat::Hex, true, "\"A\", 22h, 5Ch, 5Bh, 24h, 2Ah, 27h, 7Bh, 00h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const Body out = dataAt9D98(c.data, [&](BytesRun& r) {
            r.options.dataFormat = c.format;
            r.options.findStrings = c.findStrings;
        });
        const std::string end = addressText(0x9D98 + static_cast<int>(c.data.size()) / 2);
        const auto dataBytes = static_cast<long long>(c.data.size() / 2);
        EXPECT_EQ(out.lst, kFirstLst + lstDb("9D98", c.items) + "\r\n " + end + "   " + trailer(1, dataBytes));
        EXPECT_EQ(out.src, kFirstSrc + srcDb(c.items) + "\r\n" + trailer(1, dataBytes));
    }
}

// Every byte alone before a zero: printable ones are a string, the others
// (and the double quote and backslash) numbers.
TEST(DataLines, StringsTakeTheTextBytesButNeitherDoubleQuoteNorBackslash) {
    for (int v = 1; v < 256; ++v) {
        const bool listed = v == 0x20 || v == 0x21 || v == 0x23 || v == 0x25 || v == 0x26 || v == 0x28 || v == 0x29;
        const bool printable = listed || (v >= 43 && v <= 90) || (v >= 93 && v <= 122);
        const Body out = dataAt9D98(hexDigits(v, 2) + "00");
        EXPECT_EQ(out.src.substr(kFirstSrc.size(), 11), srcDb(printable ? "\"" : byteText(v, DataFormat::Hex, dialectOf(SourceSyntax::Tasm).numbers).substr(0, 1)))
            << v;
    }
}

TEST(DataLines, LineBreaksOfDataRuns) {
    struct Case {
        const char* what;
        std::string data;
        std::vector<std::pair<std::string, std::string>> lines;  // address and items
        std::string lastEnd;  // what ends the last line
        std::string end;
    };
    const Case cases[] = {
        {"a zero ends the line and the run goes on", "01000200", {{"9D98", "01h, 00h"}, {"9D9A", "02h, 00h"}}, "\r\n",
         "9D9C"},
        {"a character after numbers starts a new line", "014100", {{"9D98", "01h"}, {"9D99", "\"A\", 00h"}}, "\r\n",
         "9D9B"},
        {"a double quote ends a string", "41224200", {{"9D98", "\"A\", 22h"}, {"9D9A", "\"B\", 00h"}}, "\r\n",
         "9D9C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Body out = dataAt9D98(c.data);
        std::string lst = kFirstLst, src = kFirstSrc;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const std::string end = i + 1 < c.lines.size() ? "\r\n" : c.lastEnd;
            lst += lstDb(c.lines[i].first, c.lines[i].second) + end;
            src += srcDb(c.lines[i].second) + end;
        }
        const auto n = static_cast<long long>(c.data.size() / 2);
        EXPECT_EQ(out.lst, lst + " " + c.end + "   " + trailer(1, n));
        EXPECT_EQ(out.src, src + trailer(1, n));
    }
}

TEST(DataLines, ThirtyItemsMakeALineAndTheZeroLineEndDoesNotResetTheCount) {
    // Twenty numbers and a zero are 21 items; the next line takes 9 more.
    std::string data;
    for (int i = 0; i < 20; ++i) data += "01";
    data += "00";
    for (int i = 0; i < 10; ++i) data += "02";
    const Body out = dataAt9D98(data);
    std::string first, second;
    for (int i = 0; i < 20; ++i) first += "01h, ";
    first += "00h";
    for (int i = 0; i < 9; ++i) second += (i ? ", " : "") + std::string("02h");
    EXPECT_EQ(out.lst, kFirstLst + lstDb("9D98", first) + "\r\n" + lstDb("9DAD", second) + "\r\n" +
                           lstDb("9DB6", "02h") + "\r\n\r\n 9DB7   " + trailer(1, 31));
    EXPECT_EQ(out.src, kFirstSrc + srcDb(first) + "\r\n" + srcDb(second) + "\r\n" + srcDb("02h") + "\r\n\r\n" +
                           trailer(1, 31));
}

TEST(DataLines, StringOpenAtThirtyItemsIsClosedAndReopenedOnTheNextLine) {
    std::string data;
    for (int i = 0; i < 35; ++i) data += "41";
    data += "00";
    const Body out = dataAt9D98(data);
    const std::string thirty(30, 'A');
        EXPECT_EQ(out.src, kFirstSrc + srcDb("\"" + thirty + "\"") + "\r\n" + srcDb("\"AAAAA\", 00h") + "\r\n" +
                           trailer(1, 36));
    EXPECT_EQ(out.lst, kFirstLst + lstDb("9D98", "\"" + thirty + "\"") + "\r\n" + lstDb("9DB6", "\"AAAAA\", 00h") +
                           "\r\n 9DBC   " + trailer(1, 36));
}

TEST(DataLines, LabelInsideAStringStartsANewLine) {
    // ld hl,9D9B; jp 9D9D; "ABCD", 0
    const Body out = at9D95("219B9DC39D9D4142434400");
    EXPECT_EQ(out.lst, " 9D95   219B9D    ld   hl, Str1\r\n 9D98   C39D9D    jp   Label1\r\n" +
                           listedLabel("Str1", "address taken at 09D95h") + lstDb("9D9B", "\"AB\"") + "\r\n" +
                           listedLabel("Label1", "jumped to from 09D98h") + lstDb("9D9D", "\"CD\", 00h") +
                           "\r\n 9DA0   " + trailer(2, 5));
    EXPECT_EQ(out.src, "     ld   hl, Str1\r\n     jp   Label1\r\n" + label("Str1") + srcDb("\"AB\"") + "\r\n" +
                           label("Label1") + srcDb("\"CD\", 00h") + "\r\n" + trailer(2, 5));
}

TEST(DataLines, NumberAfterAStringMovesToItsOwnLineBeforeAKnownAddress) {
    // ld hl,9D9B; ld hl,9D9E; "AB", 0Dh at 9D9D, then "C", 0 at 9D9E.
    const Body out = at9D95("219B9D219E9D41420D4300");
    EXPECT_EQ(out.lst, " 9D95   219B9D    ld   hl, Str1\r\n 9D98   219E9D    ld   hl, Str2\r\n" +
                           listedLabel("Str1", "address taken at 09D95h") + lstDb("9D9B", "\"AB\"") + "\r\n" +
                           lstDb("9D9D", "0Dh") + "\r\n" + listedLabel("Str2", "address taken at 09D98h") +
                           lstDb("9D9E", "\"C\", 00h") + "\r\n 9DA0   " + trailer(2, 5));
    EXPECT_EQ(out.src, "     ld   hl, Str1\r\n     ld   hl, Str2\r\n" + label("Str1") + srcDb("\"AB\"") + "\r\n" +
                           srcDb("0Dh") + "\r\n" + label("Str2") + srcDb("\"C\", 00h") + "\r\n" + trailer(2, 5));
}

TEST(DataLines, DataRunStopsAfterAZeroOnlyBeforeAKnownAddress) {
    // ld hl,9D9B; jp 9D9E (or jp 9D95); "AB", 0; ret
    const Body known = at9D95("219B9DC39E9D414200C9");
    EXPECT_EQ(known.lst, " 9D95   219B9D    ld   hl, Str1\r\n 9D98   C39E9D    jp   Label1\r\n" +
                             listedLabel("Str1", "address taken at 09D95h") + lstDb("9D9B", "\"AB\", 00h") + "\r\n" +
                             listedLabel("Label1", "jumped to from 09D98h") +
                             " 9D9E   C9        ret          \r\n 9D9F   " + trailer(3, 3));
    const Body unknown = at9D95("219B9DC3959D414200C9");
    EXPECT_EQ(unknown.lst, listedLabel("Label1", "jumped to from 09D98h") +
                               " 9D95   219B9D    ld   hl, Str1\r\n 9D98   C3959D    jp   Label1\r\n" +
                               listedLabel("Str1", "address taken at 09D95h") + lstDb("9D9B", "\"AB\", 00h") + "\r\n" + lstDb("9D9E", "0C9h") +
                               "\r\n\r\n 9D9F   " + trailer(2, 4));
    EXPECT_EQ(unknown.src, label("Label1") + "     ld   hl, Str1\r\n     jp   Label1\r\n" + label("Str1") +
                               srcDb("\"AB\", 00h") + "\r\n" + srcDb("0C9h") + "\r\n\r\n" + trailer(2, 4));
}

TEST(DataLines, InPassOneEveryLookupThatComparesARowResetsTheItemCount) {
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
    const Document ed = disassembleBytes(bytes(eds), [](BytesRun& r) { r.options.labels = false; });
    EXPECT_EQ(afterOrigin(ed.listing), lstDb("9327", edItems) + "\r\n\r\n 934A   " + trailer(0, 35));

    const Document one = disassembleBytes(bytes(ones), [](BytesRun& r) { r.table = "ret             C9     1\r\n"; });
    EXPECT_EQ(afterOrigin(one.listing),
              lstDb("9327", firstOnes) + "\r\n" + lstDb("9345", lastOnes) + "\r\n\r\n 934A   " + trailer(0, 35));
    EXPECT_EQ(afterOrigin(one.source), srcDb(firstOnes) + "\r\n" + srcDb(lastOnes) + "\r\n\r\n" + trailer(0, 35));
}

}  // namespace
