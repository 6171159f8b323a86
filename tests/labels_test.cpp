// Labels: addresses inside the program become Label and Str names, with a
// record for each new name.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Pass 1 alone on a TI-83 program; src holds its source lines without
// trailing blanks, raw as written.
struct FirstPass {
    std::vector<std::string> src, raw;
    std::string labels;
    State state;
};

FirstPass firstPass(const std::string& hexProgram, const std::function<void(State&)>& adjust = {}) {
    const PassOutput pass = runFirstPass(hexProgram, adjust);
    const std::vector<std::string> raw = outputLines(pass.src);
    FirstPass out{raw, raw, pass.labels, pass.state};
    for (std::string& line : out.src) line.erase(line.find_last_not_of(' ') + 1);
    return out;
}

std::function<void(State&)> origin(const char* text) {
    return [=](State& s) { s.OrgText = text; };
}

}  // namespace

TEST(LabelsTest, NamesJumpsLoadsAndRelativeJumpsInsideTheProgram) {
    // Origin 9D95, 171 bytes, so the end address is 9E40.
    std::string program =
        "C3A09D"  // 9D95 jp 09DA0h
        "21B09D"  // 9D98 ld hl, 09DB0h
        "CD0A47"  // 9D9B call 0470Ah, outside the program
        "0000"    // 9D9E
        "CAA09D"  // 9DA0 jp z, 09DA0h
        + std::string(36, '0') +  // 9DA3 to 9DB4
        "1805";   // 9DB5 jr to 9DBC
    program += std::string(2 * 171 - program.size(), '0');
    const FirstPass out = firstPass(program, origin("9D95"));
    EXPECT_EQ(out.state.EndAddress, 0x9E40);
    EXPECT_EQ(out.src[0], "     jp   Label1");
    EXPECT_EQ(out.src[1], "     ld   hl, Str1");
    EXPECT_EQ(out.src[2], "     call 0470Ah");
    EXPECT_EQ(out.src[5], "     jp   z, Label1");
    EXPECT_EQ(out.src[24], "     jr   Label2");
    EXPECT_EQ(out.labels, crlf({"9DA0Label1", "9DB0Str1", "9DBCLabel2"}));
    EXPECT_EQ(out.state.LabelList.text(), " 9DA0 9DB0 9DBC");
    EXPECT_EQ(out.state.CodeTargets.text(), " 9DA0 9DBC");
    EXPECT_EQ(out.state.DataTargets.text(), " 9DB0");
    EXPECT_EQ(out.state.LabelCount, 2);
    EXPECT_EQ(out.state.StrCount, 1);
}

TEST(LabelsTest, WithoutFindDataLoadsGetLabelNames) {
    const FirstPass out = firstPass("C3A39D" "21A39D" "C9" "C9", [](State& s) {
        s.OrgText = "9D9D";
        s.FindDb = kOff;
    });
    EXPECT_EQ(out.src[0], "     jp   Label1");
    EXPECT_EQ(out.src[1], "     ld   hl, Label1");
    EXPECT_EQ(out.labels, crlf({"9DA3Label1"}));
    EXPECT_TRUE(out.state.DataTargets.empty());
}

TEST(LabelsTest, LoadOfTheOriginKeepsItsNumber) {
    const FirstPass out = firstPass("21959D" "C9", origin("9D95"));
    EXPECT_EQ(out.src[0], "     ld   hl, 09D95h");
    EXPECT_EQ(out.labels, "");
}

TEST(LabelsTest, RelativeJumpOutsideTheProgramIsWrittenAsAnAddress) {
    const FirstPass out = firstPass("18FC" "1802" "C9", origin("9D95"));
    EXPECT_EQ(out.src[0], "     jr   09D93h    ;252");  // before the origin
    EXPECT_EQ(out.src[1], "     jr   09D9Bh    ;2");    // past the end (9D9A)
    EXPECT_EQ(out.labels, "");
}

TEST(LabelsTest, CallToADataStartGetsALabelOfItsOwn) {
    const FirstPass out = firstPass("21A09D" "CDA09D" "C9" "00000000C9", origin("9D99"));
    EXPECT_EQ(out.src[0], "     ld   hl, Str1");
    EXPECT_EQ(out.src[1], "     call Label1");
    EXPECT_EQ(out.labels, crlf({"9DA0Str1", "9DA0Label1"}));
}

TEST(LabelsTest, OperandWithoutLeadingZeroKeepsItsTextButGetsARecord) {
    std::string program = "212700" + std::string(2 * 37, '0');  // 40 bytes at origin 0
    const FirstPass out = firstPass(program, origin("0"));
    EXPECT_EQ(out.src[0], "     ld   hl, 27h");
    EXPECT_EQ(out.labels, crlf({"0027Str1"}));
}

TEST(LabelsTest, NameKeepsAtMostTenCharactersAfterTheNumber) {
    const FirstPass out = firstPass("32999D" "C9" "C9" "C9", origin("9D96"));
    const std::string& line = out.raw[0];
    EXPECT_EQ(line.substr(0, 18), "     ld   (Str1),a");
    EXPECT_EQ(line.find_first_not_of(' ', 18), std::string::npos);
    EXPECT_LE(line.size(), 18u + 7u);  // at most 7 of the template's blanks
}

TEST(LabelsTest, AddressNamedBeforeTakesTheNameOfItsFirstRecord) {
    // The ION description is a header record; a later load of its address
    // refers to that name, which a label line defines.
    const FirstPass out = firstPass("C93005" "4100" "21989D" "C9", [](State& s) {
        s.CalcSig = "8p";
        s.ShellKind = 1;
        s.OrgText = "9D95";
    });
    EXPECT_EQ(out.src[1], "     jr   nc, Label1");
    EXPECT_EQ(out.src[4], "     ld   hl, Description");
    EXPECT_EQ(out.labels, crlf({"9D98Description", "9D9DLabel1"}));
}
