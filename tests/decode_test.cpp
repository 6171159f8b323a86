// Decoding instructions and rendering their operands: the texts of the
// listing line for each operand form, relative jumps, index displacements,
// and what pass 2 turns into data.
#include <gtest/gtest.h>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

class Decode : public FixedTrailerTime {};

// A text's first line with its line end.
std::string lineOne(const std::string& text) { return text.substr(0, text.find("\r\n") + 2); }

// The listing's first line of a program with labels off.
std::string firstLine(const std::string& program, const std::function<void(State&)>& adjust = {}) {
    return lineOne(runPasses(program, [&](State& s) {
                       s.Labels = kOff;
                       if (adjust) adjust(s);
                   }).lst);
}

std::function<void(State&)> origin(const std::string& text) {
    return [text](State& s) { s.OrgText = text; };
}

TEST_F(Decode, RendersEachOperandForm) {
    struct Case {
        std::string program, line;
    };
    const Case cases[] = {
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
    for (const auto& c : cases) EXPECT_EQ(firstLine(c.program), c.line) << c.program;
}

TEST_F(Decode, SignedDisplacementsPrintTheirMagnitude) {
    const std::pair<std::string, std::string> cases[] = {
        {"FB", "ix-5h"},  {"F0", "ix-10h"}, {"80", "ix-80h"}, {"FF", "ix-1h"},
        {"F6", "ix-0Ah"}, {"05", "ix+05h"}, {"7F", "ix+7Fh"}, {"0A", "ix+0Ah"},
    };
    for (const auto& [d, text] : cases)
        EXPECT_EQ(firstLine("DD7E" + d), " 9327   DD7E" + d + "    ld   a,(" + text + ") \r\n") << d;
}

TEST_F(Decode, SixteenBitImmediateBelow256FollowsTheDataType) {
    const auto dataType = [](std::int16_t t) { return [t](State& s) { s.DataType = t; }; };
    EXPECT_EQ(firstLine("212700", dataType(2)), " 9327   212700    ld   hl, 39\r\n");
    EXPECT_EQ(firstLine("3EFF", dataType(3)), " 9327   3EFF      ld   a, 11111111b\r\n");
    EXPECT_EQ(firstLine("210093", dataType(2)), " 9327   210093    ld   hl, 09300h\r\n");
}

TEST_F(Decode, RelativeJumpsWithoutLabelsShowTheTargetAndTheOffset) {
    EXPECT_EQ(firstLine("18FE", origin("9D95")), " 9D95   18FE      jr   09D95h    ;254\r\n");
    EXPECT_EQ(firstLine("20FE", origin("9D95")), " 9D95   20FE      jr   nz, 09D95h    ;254\r\n");
    // 80 jumps back 128 bytes from the next instruction, 7F forward 127.
    EXPECT_EQ(firstLine("1880"), " 9327   1880      jr   092A9h    ;128\r\n");
    EXPECT_EQ(firstLine("387F"), " 9327   387F      jr   c, 093A8h    ;127\r\n");
    EXPECT_EQ(firstLine("1000"), " 9327   1000      djnz 09329h    ;0\r\n");
}

TEST_F(Decode, RelativeJumpWithLabelsGetsALabelOrElseTheTargetForm) {
    const PassOutput inside = runPasses("20FE", origin("9D95"));
    EXPECT_EQ(lineOne(inside.lst), " 9D95   20FE      jr   nz, Label1\r\n");
    EXPECT_EQ(inside.labels, "9D95Label1\r\n");
    // 9D17 lies before the program, so no label names it.
    const PassOutput outside = runPasses("2080", origin("9D95"));
    EXPECT_EQ(lineOne(outside.lst), " 9D95   2080      jr   nz, 09D17h    ;128\r\n");
    EXPECT_EQ(outside.labels, "");
}

TEST_F(Decode, InstructionCutOffByTheEndIsData) {
    // ld hl needs three bytes and call two more; ld a,(bc) fits.
    const PassOutput out = runPasses("21CB", [](State& s) { s.FindStrings = kOff; });
    EXPECT_EQ(out.lst, " 9327             .db  21h, 0CBh\r\r\n 9329   " + trailer(0, 2));
    EXPECT_EQ(out.src, "     .db  21h, 0CBh\r\r\n" + trailer(0, 2));
    const PassOutput rest = runPasses("CD0A");
    EXPECT_EQ(rest.lst,
              " 9327             .db  0CDh\r\n"
              " 9328   0A        ld   a,(bc)  \r\n"
              " 9329   " +
                  trailer(1, 1));
}

TEST_F(Decode, PassTwoTurnsDataStartsAndTheirRunsIntoData) {
    // ld hl,932B gives 932B to pass 2 as data: ld a,41h and ret there are
    // then the string ">A" and a number on the same line.
    const PassOutput out = runPasses("212B93C93E41C9");
    EXPECT_EQ(out.lst,
              " 9327   212B93    ld   hl, Str1\r\n"
              " 932A   C9        ret          \r\n"
              " 932B             .db  \">A\", 0C9h\r\r\n"
              " 932E   " +
                  trailer(2, 3));
    EXPECT_EQ(out.src,
              "     ld   hl, Str1\r\n"
              "     ret          \r\n"
              "     .db  \">A\", 0C9h\r\r\n" +
                  trailer(2, 3));
    EXPECT_EQ(out.labels, "932BStr1\r\n");
}

TEST_F(Decode, SquishedPlusProgramNeverDecodesItsLastByte) {
    const PassOutput out = runPasses("C9C9AB", [](State& s) {
        s.CalcSig = "8p";
        s.Squished = kOn;
        s.PlusHeader = 1;
    });
    EXPECT_EQ(out.lst,
              " 9327   C9        ret          \r\n"
              " 9328   C9        ret          \r\n"
              " 9329   " +
                  trailer(2, 0));
}

TEST_F(Decode, EndAddressIsHalfTheProgramTextWithTiesRoundedToEven) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"", 0}, {"C9", 1}, {"C9C9C", 2}, {"C9C9C9C", 4}, {"C9C9C9", 3},
    };
    for (const auto& [program, bytes] : cases)
        EXPECT_EQ(runPasses(program).state.EndAddress, 0x9327 + bytes) << program;
}

TEST_F(Decode, EmptyProgramWritesOnlyTheEndAddressLineAndTheTrailer) {
    const PassOutput out = runPasses("");
    EXPECT_EQ(out.lst, " 9327   " + trailer(0, 0));
    EXPECT_EQ(out.src, trailer(0, 0));
    EXPECT_EQ(out.labels, "");
    EXPECT_EQ(out.equates, "");
}

TEST_F(Decode, PassStartedAfterAStopWritesNoLinesAndNoTrailer) {
    const PassOutput out = runPasses("212E93C9", [](State& s) { s.StopRequested = kOn; });
    EXPECT_EQ(out.lst, "");
    EXPECT_EQ(out.src, "");
    EXPECT_EQ(out.labels, "");
    EXPECT_EQ(out.equates, "");
}

}  // namespace
