// The finished listing and source: line ends, the end of the program, the
// trailer and its time, and the two files always in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "harness.h"
#include "kestrel_version.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

TEST(FinishedFiles, TrailerHasTenLinesInBothFiles) {
    const std::string expected =
        "\r\n"
        "\r\n"
        " ; Disassembled by Kestrel\r\n"
        " ; @ 1970-01-01T00:00:00Z\r\n"
        " ; Kestrel v" KESTREL_SHORT_VERSION "\r\n"
        " ; Total Opcodes: 1\r\n"
        " ; Total Data: 0\r\n"
        "\r\n"
        ".end\r\n"
        "end\r\n";
    const Document doc = disassembleBytes(bytes("C9"));
    EXPECT_EQ(afterOrigin(doc.listing), " 9327   C9        ret          \r\n 9328   " + expected);
    EXPECT_EQ(afterOrigin(doc.source), "     ret          \r\n" + expected);
}

TEST(FinishedFiles, LineOpenAtTheEndIsClosedBeforeTheTrailer) {
    // A number item open at the end: its line and an empty one.
    const Document number = disassembleBytes(bytes("ED"));
    EXPECT_EQ(afterOrigin(number.listing), listedData("9327", "0EDh") + "\r\n\r\n 9328   " + trailer(0, 1));
    EXPECT_EQ(afterOrigin(number.source), "     .db  0EDh\r\n\r\n" + trailer(0, 1));
    // An open string gets its closing quote. ld hl,932A gives the second walk "AB".
    const Document string = disassembleBytes(bytes("212A934142"));
    EXPECT_EQ(afterOrigin(string.listing),
              " 9327   212A93    ld   hl, Str1\r\n\r\n ; address taken at 09327h\r\nStr1:\r\n" +
                  listedData("932A", "\"AB\"") + "\r\n 932C   " + trailer(1, 2));
    EXPECT_EQ(afterOrigin(string.source), "     ld   hl, Str1\r\n\r\nStr1:\r\n     .db  \"AB\"\r\n" + trailer(1, 2));
}

TEST(FinishedFiles, InstructionAfterADataLineStartsWithItsOwnAddress) {
    // ED 00 is no instruction: ED is a one-item data line.
    const Document doc = disassembleBytes(bytes("ED00C9"));
    EXPECT_EQ(afterOrigin(doc.listing),
              listedData("9327", "0EDh") + "\r\n"
              " 9328   00        nop          \r\n"
              " 9329   C9        ret          \r\n"
              " 932A   " +
                  trailer(2, 1));
    EXPECT_EQ(afterOrigin(doc.source), "     .db  0EDh\r\n     nop          \r\n     ret          \r\n" + trailer(2, 1));
}

TEST(FinishedFiles, ProgramEndingAtFFFFEndsAtAddress0000) {
    // jr to the end of the program, past FFFF: the label there still
    // assembles, and the listing's addresses keep four digits.
    const std::string program = bytes("1801C9");
    const Document doc = disassembleBytes(program, [](BytesRun& r) { r.origin = 0xFFFD; });
    EXPECT_EQ(afterOrigin(doc.listing),
              " FFFD   1801      jr   Label1\r\n FFFF   C9        ret          \r\n\r\n ; jumped to from 0FFFDh\r\n"
              "Label1:\r\n 0000   " +
                  trailer(2, 0));
    if (assemblerMissing()) GTEST_SKIP() << *assemblerMissing();
    TempDir dir;
    EXPECT_EQ(assembleTasm(dir, doc.source), program);
}

TEST(FinishedFiles, ListingAndSourceAlwaysHaveTheSameNumberOfLines) {
    std::string longString;
    for (int i = 0; i < 35; ++i) longString += "41";
    const std::string programs[] = {
        "",
        "212E93CD0A47C9486900",
        "ED00C9ED",
        "21989D" + longString + "00",          // a string split with a lone CR
        "219B9D219E9D41420D4300",              // a number line ended with a lone CR
        "219B9DC39D9D4142434400",              // a label inside a string
        "212A934142",                          // a string open at the end
        "DD7EFBFDCB0546ED4B341218FE20FE3E41",  // operand forms and jumps
        "C3989D",                              // a label at the end address
        "C3979D210000",                        // a label inside an instruction
    };
    for (const std::string& program : programs) {
        const Document doc = disassembleBytes(bytes(program), [](BytesRun& r) { r.origin = 0x9D95; });
        // The source has one empty line more above its origin line; the
        // listing has rows of bytes that go on from its data lines, and the
        // comments above its labels that say where they are used.
        const auto lines = linesOf(doc.listing), source = linesOf(doc.source);
        const auto rows = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return isByteRow(l); });
        const auto comments = [](const std::vector<std::string>& text) {
            return std::count_if(text.begin(), text.end(), [](const std::string& l) { return l.rfind(" ; ", 0) == 0; });
        };
        const auto references = static_cast<std::size_t>(comments(lines) - comments(source));
        EXPECT_EQ(lines.size() - static_cast<std::size_t>(rows) - references + 1, source.size()) << program;
    }
}

class TrailerTime : public FixedTrailerTime {};

TEST_F(TrailerTime, FollowsSourceDateEpochOrElseTheLocalTime) {
    TempDir dir;
    const std::string file = linkFile("83", bytes("C9"));
    EXPECT_NE(runFile(dir, "p.83p", file).src.find(" ; @ 1970-01-01T00:00:00Z\r\n"), std::string::npos);
    setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    EXPECT_NE(runFile(dir, "p.83p", file).lst.find(" ; @ 2001-09-09T01:46:40Z\r\n"), std::string::npos);
    unsetenv("SOURCE_DATE_EPOCH");
    const std::string src = runFile(dir, "p.83p", file).src;
    // The local time with its offset from UTC: 2001-09-09T03:46:40+02:00.
    const std::string shape = "####-##-##T##:##:##+##:##\r\n";
    const std::size_t at = src.find(" ; @ ");
    ASSERT_NE(at, std::string::npos) << src;
    const std::string stamp = src.substr(at + 5, shape.size());
    ASSERT_EQ(stamp.size(), shape.size()) << src;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = stamp[i];
        const bool fits = shape[i] == '#'   ? std::isdigit(static_cast<unsigned char>(c)) != 0
                          : shape[i] == '+' ? c == '+' || c == '-'
                                            : c == shape[i];
        EXPECT_TRUE(fits) << "character " << i << " of " << stamp;
    }
}

}  // namespace
