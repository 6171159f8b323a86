// The listing and the source as a pass writes them: line shapes, line ends,
// the end of a pass and the trailer, and the two files always in step.
#include <gtest/gtest.h>

#include <regex>

#include "engine/files.h"
#include "engine/output.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

class PassFiles : public FixedTrailerTime {};

TEST_F(PassFiles, InstructionLineShowsAddressBytesAndText) {
    const PassOutput out = runPasses("210093", [](State& s) {
        s.OrgText = "9D95";
        s.Labels = kOff;
    });
    EXPECT_EQ(out.lst, " 9D95   210093    ld   hl, 09300h\r\n 9D98   " + trailer(1, 0));
    EXPECT_EQ(out.src, "     ld   hl, 09300h\r\n" + trailer(1, 0));
}

TEST_F(PassFiles, WholeSecondPassOfAProgramWithAString) {
    // ld hl,932E; call 470Ah; ret; "Hi", 0
    const PassOutput out = runPasses("212E93CD0A47C9486900");
    EXPECT_EQ(out.lst,
              " 9327   212E93    ld   hl, Str1\r\n"
              " 932A   CD0A47    call 0470Ah\r\n"
              " 932D   C9        ret          \r\n"
              " 932E             .db  \"Hi\", 00h\r\n"
              " 9331   " +
                  trailer(3, 3));
    EXPECT_EQ(out.src,
              "     ld   hl, Str1\r\n"
              "     call 0470Ah\r\n"
              "     ret          \r\n"
              "     .db  \"Hi\", 00h\r\n" +
                  trailer(3, 3));
    EXPECT_EQ(out.labels, "932EStr1\r\n");
    EXPECT_EQ(out.equates, "");
    EXPECT_EQ(out.state.LabelList.text(), " 932E");
    EXPECT_EQ(out.state.DataTargets.text(), " 932E");
    EXPECT_EQ(out.state.Pass, 2);
}

TEST_F(PassFiles, TrailerHasTwelveLinesInBothFiles) {
    const std::string expected =
        "\r\n"
        "\r\n"
        " ; Disassembled by Kestrel - kestrel@example.org\r\n"
        " ; @ 1970-01-01T00:00:00Z\r\n"
        " ; Kestrel v1.6\r\n"
        " ; Total Opcodes: 1\r\n"
        " ; Total Data: 0\r\n"
        " ; The Kestrel Project   -  https://kestrel.example.org\r\n"
        " ; Personal -  https://example.org/kestrel\r\n"
        "\r\n"
        ".end\r\n"
        "end\r\n";
    const PassOutput out = runPasses("C9");
    EXPECT_EQ(out.lst, " 9327   C9        ret          \r\n 9328   " + expected);
    EXPECT_EQ(out.src, "     ret          \r\n" + expected);
}

TEST_F(PassFiles, LineOpenAtTheEndIsClosedBeforeTheTrailer) {
    // A number item: CR CR LF, which reads as a line end and an empty line.
    const PassOutput number = runPasses("ED");
    EXPECT_EQ(number.lst, " 9327             .db  0EDh\r\r\n 9328   " + trailer(0, 1));
    EXPECT_EQ(number.src, "     .db  0EDh\r\r\n" + trailer(0, 1));
    // An open string gets its closing quote. ld hl,932A gives pass 2 "AB".
    const PassOutput string = runPasses("212A934142");
    EXPECT_EQ(string.lst, " 9327   212A93    ld   hl, Str1\r\n 932A             .db  \"AB\"\r\n 932C   " +
                              trailer(1, 2));
    EXPECT_EQ(string.src, "     ld   hl, Str1\r\n     .db  \"AB\"\r\n" + trailer(1, 2));
}

TEST_F(PassFiles, InstructionAfterADataLineStartsWithItsOwnAddress) {
    // ED 00 is no instruction: ED is a one-item data line in pass 1.
    const PassOutput out = runPasses("ED00C9");
    EXPECT_EQ(out.lst,
              " 9327             .db  0EDh\r\n"
              " 9328   00        nop          \r\n"
              " 9329   C9        ret          \r\n"
              " 932A   " +
                  trailer(2, 1));
    EXPECT_EQ(out.src, "     .db  0EDh\r\n     nop          \r\n     ret          \r\n" + trailer(2, 1));
}

TEST_F(PassFiles, ListingAndSourceAlwaysHaveTheSameNumberOfLines) {
    std::string longString;
    for (int i = 0; i < 35; ++i) longString += "41";
    const std::string programs[] = {
        "",
        "212E93CD0A47C9486900",
        "ED00C9ED",
        "21989D" + longString + "00",           // a string split with a lone CR
        "219B9D219E9D41420D4300",               // a number line ended with a lone CR
        "219B9DC39D9D4142434400",               // a label inside a string
        "212A934142",                           // a string open at the end
        "DD7EFBFDCB0546ED4B341218FE20FE3E41",  // operand forms and jumps
    };
    for (const std::string& program : programs) {
        const PassOutput out = runPasses(program, [](State& s) { s.OrgText = "9D95"; });
        EXPECT_EQ(outputLines(out.lst).size(), outputLines(out.src).size()) << program;
    }
}

TEST(TrailerTime, FollowsSourceDateEpochOrElseTheLocalTime) {
    const char* before = std::getenv("SOURCE_DATE_EPOCH");
    const std::string saved = before ? before : "";
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    EXPECT_EQ(trailerTimestamp(), "1970-01-01T00:00:00Z");
    setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    EXPECT_EQ(trailerTimestamp(), "2001-09-09T01:46:40Z");
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_TRUE(std::regex_match(trailerTimestamp(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << trailerTimestamp();
    if (before)
        setenv("SOURCE_DATE_EPOCH", saved.c_str(), 1);
}

}  // namespace
