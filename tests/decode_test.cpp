// Decoding instructions and rendering their operands: the texts of the
// listing line for each operand form, relative jumps, index displacements,
// and what the second walk turns into data.
#include <gtest/gtest.h>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The first listing line after the origin block, with its line end.
std::string firstLine(const std::string& program, const std::function<void(BytesRun&)>& adjust = {}) {
    const std::string body = afterOrigin(disassembleBytes(bytes(program), [&](BytesRun& r) {
                                             r.options.labels = false;
                                             if (adjust) adjust(r);
                                         }).listing);
    return body.substr(0, body.find("\r\n") + 2);
}

std::function<void(BytesRun&)> origin(Address at) {
    return [at](BytesRun& r) { r.origin = at; };
}

TEST(Decode, RendersEachOperandForm) {
    const std::pair<std::string, std::string> cases[] = {
        {"3E41", " 9327   3E41      ld   a, 41h\r\n"},
        {"210093", " 9327   210093    ld   hl, 09300h\r\n"},
        {"212700", " 9327   212700    ld   hl, 27h\r\n"},  // an immediate below 256 reads like a byte
        {"324086", " 9327   324086    ld   (08640h),a   \r\n"},
        {"CD0A47", " 9327   CD0A47    call 0470Ah\r\n"},
        {"DB01", " 9327   DB01      in   a,(01h)   \r\n"},
        {"DD7EFB", " 9327   DD7EFB    ld   a,(ix-5h) \r\n"},
        {"FD7705", " 9327   FD7705    ld   (iy+05h),a \r\n"},
        {"DD3605FF", " 9327   DD3605FF  ld   (ix+05h), 0FFh\r\n"},
        {"FDCBF046", " 9327   FDCBF046  bit  0,(iy-10h)\r\n"},
        {"ED4B3412", " 9327   ED4B3412  ld   bc,(01234h)  \r\n"},
        {"D612", " 9327   D612      sub  12h\r\n"},
        {"C9", " 9327   C9        ret          \r\n"},
    };
    for (const auto& [program, line] : cases) EXPECT_EQ(firstLine(program), line) << program;
}

TEST(Decode, SignedDisplacementsPrintTheirMagnitude) {
    const std::pair<std::string, std::string> cases[] = {
        {"FB", "ix-5h"},  {"F0", "ix-10h"}, {"80", "ix-80h"}, {"FF", "ix-1h"},
        {"F6", "ix-0Ah"}, {"05", "ix+05h"}, {"7F", "ix+7Fh"}, {"0A", "ix+0Ah"},
    };
    for (const auto& [d, text] : cases)
        EXPECT_EQ(firstLine("DD7E" + d), " 9327   DD7E" + d + "    ld   a,(" + text + ") \r\n") << d;
}

TEST(Decode, SixteenBitImmediateBelow256FollowsTheDataFormat) {
    const auto format = [](DataFormat f) { return [f](BytesRun& r) { r.options.dataFormat = f; }; };
    EXPECT_EQ(firstLine("212700", format(DataFormat::Decimal)), " 9327   212700    ld   hl, 39\r\n");
    EXPECT_EQ(firstLine("3EFF", format(DataFormat::Binary)), " 9327   3EFF      ld   a, 11111111b\r\n");
    EXPECT_EQ(firstLine("210093", format(DataFormat::Decimal)), " 9327   210093    ld   hl, 09300h\r\n");
}

TEST(Decode, RelativeJumpsWithoutLabelsShowTheTargetAndTheOffset) {
    EXPECT_EQ(firstLine("18FE", origin(0x9D95)), " 9D95   18FE      jr   09D95h    ;254\r\n");
    EXPECT_EQ(firstLine("20FE", origin(0x9D95)), " 9D95   20FE      jr   nz, 09D95h    ;254\r\n");
    // 80 jumps back 128 bytes from the next instruction, 7F forward 127.
    EXPECT_EQ(firstLine("1880"), " 9327   1880      jr   092A9h    ;128\r\n");
    EXPECT_EQ(firstLine("387F"), " 9327   387F      jr   c, 093A8h    ;127\r\n");
    EXPECT_EQ(firstLine("1000"), " 9327   1000      djnz 09329h    ;0\r\n");
}

TEST(Decode, RelativeJumpWithLabelsGetsALabelOrElseTheTargetForm) {
    const Document inside = disassembleBytes(bytes("20FE"), origin(0x9D95));
    EXPECT_EQ(afterOrigin(inside.listing), "\r\n ; branched to from 09D95h\r\nLabel1:\r\n 9D95   20FE      jr   nz, Label1\r\n 9D97   " +
                                               trailer(1, 0));
    // 9D17 lies before the program, so no label names it.
    const Document outside = disassembleBytes(bytes("2080"), origin(0x9D95));
    EXPECT_EQ(afterOrigin(outside.listing), " 9D95   2080      jr   nz, 09D17h    ;128\r\n 9D97   " + trailer(1, 0));
    EXPECT_EQ(outside.source.find("Label"), std::string::npos);
}

TEST(Decode, InstructionCutOffByTheEndIsData) {
    // ld hl needs three bytes and call two more; ld a,(bc) fits.
    const Document cut = disassembleBytes(bytes("21CB"), [](BytesRun& r) { r.options.findStrings = false; });
    EXPECT_EQ(afterOrigin(cut.listing), listedData("9327", "21h, 0CBh") + "\r\n\r\n 9329   " + trailer(0, 2));
    EXPECT_EQ(afterOrigin(cut.source), "     .db  21h, 0CBh\r\n\r\n" + trailer(0, 2));
    const Document rest = disassembleBytes(bytes("CD0A"));
    EXPECT_EQ(afterOrigin(rest.listing),
              listedData("9327", "0CDh") + "\r\n"
              " 9328   0A        ld   a,(bc)  \r\n"
              " 9329   " +
                  trailer(1, 1));
}

TEST(Decode, PassTwoTurnsDataStartsAndTheirRunsIntoData) {
    // ld hl,932B gives 932B to the second walk as data: ld a,41h and ret there are
    // then the string ">A" and a number on the same line.
    const Document doc = disassembleBytes(bytes("212B93C93E41C9"));
    EXPECT_EQ(afterOrigin(doc.listing),
              " 9327   212B93    ld   hl, Str1\r\n"
              " 932A   C9        ret          \r\n"
              "\r\n ; address taken at 09327h\r\nStr1:\r\n" +
                  listedData("932B", "\">A\", 0C9h") + "\r\n\r\n 932E   " +
                  trailer(2, 3));
    EXPECT_EQ(afterOrigin(doc.source),
              "     ld   hl, Str1\r\n"
              "     ret          \r\n"
              "\r\nStr1:\r\n"
              "     .db  \">A\", 0C9h\r\n\r\n" +
                  trailer(2, 3));
}

TEST(Decode, EmptyProgramWritesOnlyTheEndAddressLineAndTheTrailer) {
    const Document doc = disassembleBytes("");
    EXPECT_EQ(afterOrigin(doc.listing), " 9327   " + trailer(0, 0));
    EXPECT_EQ(afterOrigin(doc.source), trailer(0, 0));
}

}  // namespace
