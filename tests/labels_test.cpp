// Labels: addresses inside the program become Label and Str names, with a
// label line above the line at that address, or a "Name equ" definition at
// the top when no line begins there.
#include <gtest/gtest.h>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The finished source lines without trailing blanks, and the body after
// the origin block.
struct Source {
    std::vector<std::string> all, body;
};

Source sourceOf(const std::string& program, const std::function<void(BytesRun&)>& adjust = {}) {
    const Document doc = disassembleBytes(bytes(program), adjust);
    Source out{linesOf(doc.source), linesOf(afterOrigin(doc.source))};
    for (auto* lines : {&out.all, &out.body})
        for (std::string& line : *lines) line.erase(line.find_last_not_of(' ') + 1);
    return out;
}

std::function<void(BytesRun&)> origin(Address at) {
    return [at](BytesRun& r) { r.origin = at; };
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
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
    const Source out = sourceOf(program, [](BytesRun& r) {
        r.origin = 0x9D95;
        r.options.findData = false;
    });
    EXPECT_EQ(std::vector<std::string>(out.body.begin(), out.body.begin() + 9),
              (std::vector<std::string>{"     jp   Label1", "     ld   hl, Label2", "     call 0470Ah", "     nop",
                                        "     nop", "", "Label1:", "     jp   z, Label1", "     nop"}));
    EXPECT_TRUE(has(out.body, "     jr   Label3"));
    EXPECT_TRUE(has(out.body, "Label2:"));
    EXPECT_TRUE(has(out.body, "Label3:"));
    // With Find Data on the load names a string.
    const Source data = sourceOf(program, origin(0x9D95));
    EXPECT_EQ(data.body[1], "     ld   hl, Str1");
    EXPECT_TRUE(has(data.body, "Str1:"));
}

TEST(LabelsTest, WithoutFindDataLoadsGetLabelNames) {
    const Source out = sourceOf("C3A39D" "21A39D" "C9" "C9", [](BytesRun& r) {
        r.origin = 0x9D9D;
        r.options.findData = false;
    });
    EXPECT_EQ(std::vector<std::string>(out.body.begin(), out.body.begin() + 6),
              (std::vector<std::string>{"     jp   Label1", "     ld   hl, Label1", "", "Label1:", "     ret",
                                        "     ret"}));
}

TEST(LabelsTest, LoadOfTheOriginKeepsItsNumber) {
    const Source out = sourceOf("21959D" "C9", origin(0x9D95));
    EXPECT_EQ(out.body[0], "     ld   hl, 09D95h");
    EXPECT_FALSE(has(out.all, "Str1:"));
}

TEST(LabelsTest, RelativeJumpOutsideTheProgramIsWrittenAsAnAddress) {
    const Source out = sourceOf("18FC" "1802" "C9", origin(0x9D95));
    EXPECT_EQ(out.body[0], "     jr   09D93h    ;252");  // before the origin
    EXPECT_EQ(out.body[1], "     jr   09D9Bh    ;2");    // past the end (9D9A)
}

// In the finished source an address keeps the name it was first given.
TEST(LabelsTest, CallToADataStartTakesTheDataStartsName) {
    const Source out = sourceOf("21A09D" "CDA09D" "C9" "00000000C9", origin(0x9D99));
    EXPECT_EQ(out.body[0], "     ld   hl, Str1");
    EXPECT_EQ(out.body[1], "     call Str1");
    EXPECT_TRUE(has(out.body, "Str1:"));
    EXPECT_FALSE(has(out.all, "Label1:"));
}

// The short operand of "ld hl, 10h" at origin 0 is an address inside the
// program: it keeps its text, and the name it would have still stands
// above the byte there, so the source assembles.
TEST(LabelsTest, OperandWithoutLeadingZeroKeepsItsTextAndItsLabelLine) {
    std::string program = "211000" + std::string(2 * 13, '0') + "C9";  // 17 bytes at origin 0
    const Source out = sourceOf(program, origin(0));
    EXPECT_EQ(out.body[0], "     ld   hl, 10h");
    for (const std::string& line : out.all) EXPECT_EQ(line.find("1Str1"), std::string::npos) << line;
    const bool labelled = has(out.body, "Str1:") || has(out.all, "Str1 equ 00010h");
    EXPECT_TRUE(labelled);
    const auto at = std::find(out.body.begin(), out.body.end(), "Str1:");
    if (at != out.body.end()) {
        EXPECT_EQ(*(at + 1), "     .db  0C9h");
    }
}

TEST(LabelsTest, NameKeepsAtMostTenCharactersAfterTheNumber) {
    const Document doc = disassembleBytes(bytes("32999D" "C9" "C9" "C9"), origin(0x9D96));
    const std::string line = linesOf(afterOrigin(doc.source))[0];
    EXPECT_EQ(line.substr(0, 18), "     ld   (Str1),a");
    EXPECT_EQ(line.find_first_not_of(' ', 18), std::string::npos);
    EXPECT_LE(line.size(), 18u + 7u);  // at most 7 of the template's blanks
}

TEST(LabelsTest, IonDescriptionIsNamedAndDefined) {
    const Source out = sourceOf("C93005" "4100" "C9C9C9C9", [](BytesRun& r) {
        r.kind.calculator = Calculator::TI83Plus;
        r.kind.shell = ShellKind::IonFile;
        r.origin = 0x9D95;
    });
    EXPECT_TRUE(has(out.body, "     jr   nc, Label1"));
    EXPECT_TRUE(has(out.body, "Description:"));
    EXPECT_TRUE(has(out.body, "Label1:"));
}

TEST(LabelsTest, LabelAtTheEndAddressStandsAboveTheEndLine) {
    // jp to 9D98, where the program ends.
    const Document doc = disassembleBytes(bytes("C3989D"), origin(0x9D95));
    EXPECT_EQ(afterOrigin(doc.listing),
              " 9D95   C3989D    jp   Label1\r\n\r\n ; jumped to from 09D95h\r\nLabel1:\r\n 9D98   " + trailer(1, 0));
    EXPECT_EQ(afterOrigin(doc.source), "     jp   Label1\r\n\r\nLabel1:\r\n" + trailer(1, 0));
}

TEST(LabelsTest, PlaceInsideAnInstructionIsItsLabelPlusTheDistance) {
    // jp into the operand of the ld that follows it, and a load past the end.
    const Document doc = disassembleBytes(bytes("C3 2B 93 21 34 12 21 00 94 C9"));
    const std::vector<std::string> src = linesOf(doc.source);
    const std::vector<std::string> top = kOutputHead + std::vector<std::string>{
        "", "", ".org        9327h", "", "     jp   Label2+1", "", "Label2:", "     ld   hl, 01234h"};
    ASSERT_GE(src.size(), top.size());
    EXPECT_EQ(std::vector<std::string>(src.begin(), src.begin() + top.size()), top);
    EXPECT_EQ(doc.source.find(" equ 0"), std::string::npos);
    EXPECT_NE(doc.listing.find(" ; not referenced\r\nLabel2:\r\n ; Label2+1 jumped to from 09327h\r\n"
                               " 932A   213412    ld   hl, 01234h"),
              std::string::npos)
        << doc.listing;
}

// A store into the operand of a later instruction (self-modifying code)
// still changes that operand when an edit moves the instruction: a nop
// put in before it moves the store's target with it.
TEST(LabelsTest, StoreIntoAnInstructionFollowsItWhenTheSourceIsEdited) {
    if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    // 9327 ld (932Ch),sp / 932B ld sp,0 / 932E ret
    const std::string program = bytes("ED 73 2C 93 31 00 00 C9");
    const Document doc = disassembleBytes(program);
    const std::vector<std::string> body = bodyLines(doc.source);
    EXPECT_EQ(body, (std::vector<std::string>{"     ld   (Label1+1),sp  ", "", "Label1:", "     ld   sp, 00h",
                                              "     ret          "}));
    TempDir dir;
    EXPECT_EQ(assembleTasm(dir, doc.source), program);
    std::string edited = doc.source;
    edited.insert(edited.find("\r\nLabel1:") + 2, "     nop\r\n");
    const std::string moved = assembleTasm(dir, edited);
    ASSERT_EQ(moved.size(), program.size() + 1);
    EXPECT_EQ(moved.substr(4, 2), bytes("00 31"));  // the nop, then ld sp at 932Ch
    EXPECT_EQ(moved.substr(2, 2), bytes("2D 93"));  // the store goes to its operand, 932Dh
}

TEST(LabelsTest, OriginLine) {
    for (const auto& [at, line] : {std::pair<Address, const char*>{0, ".org        0h"},
                                   {0x8265, ".org        8265h"},
                                   {0xC000, ".org        0C000h"},  // a number, not a name
                                   {-1, ".org        0FFFFFFFFh"}}) {
        const Document doc = disassembleBytes("", origin(at));
        EXPECT_EQ(linesOf(doc.listing)[6], line);
        EXPECT_EQ(linesOf(doc.source)[7], line);
    }
}
