// Shell headers: the fixed words a shell reads, written as commented lines
// with their pointers named.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The first n lines of a pass output.
std::vector<std::string> head(const std::string& text, std::size_t n) {
    std::vector<std::string> lines = outputLines(text);
    if (lines.size() > n) lines.resize(n);
    return lines;
}

// The kind detection results and origin of a shell program.
std::function<void(State&)> shell(const char* sig, int kind, const char* origin, Flag labels = kOn) {
    return [=](State& s) {
        s.CalcSig = sig;
        s.ShellKind = static_cast<std::int16_t>(kind);
        s.OrgText = origin;
        s.Labels = labels;
    };
}

}  // namespace

TEST(ShellHeaderTest, AShellFileAtItsUsualOrigin) {
    const PassOutput out = runFirstPass("0018080100409350930000" "C9", shell("83", 2, "9327"));
    EXPECT_EQ(head(out.lst, 6), (std::vector<std::string>{
                                    " 9327   00        nop",
                                    " 9328   1808      jr   Label1",
                                    " 932A   0100      .dw  00001h       ; Version",
                                    " 932C   4093      .dw  Str1       ; Description",
                                    " 932E   5093      .dw  Icon",
                                    " 9330   0000      .dw  00000h    ; Future Stuff?",
                                }));
    EXPECT_EQ(head(out.src, 6), (std::vector<std::string>{
                                    "     nop",
                                    "     jr   Label1",
                                    "     .dw  00001h       ; Version",
                                    "     .dw  Str1       ; Description",
                                    "     .dw  Icon",
                                    "     .dw  00000h    ; Future Stuff?",
                                }));
    EXPECT_EQ(out.labels, crlf({"9332Label1", "9340Str1", "9350Icon"}));
    EXPECT_EQ(outputLines(out.lst)[6].substr(0, 10), " 9332   C9");  // the main loop starts here
    EXPECT_EQ(out.state.CodeTargets.text(), " 9332");
    EXPECT_EQ(out.state.DataTargets.text(), " 9340 9350");
    EXPECT_EQ(out.state.LabelList.text(), " 9332 9340 9350");
}

TEST(ShellHeaderTest, AShellFileWithoutLabelsShowsAddresses) {
    const PassOutput out = runFirstPass("0018080100409350930000" "C9", shell("83", 2, "9327", kOff));
    EXPECT_EQ(head(out.lst, 6), (std::vector<std::string>{
                                    " 9327   00        nop",
                                    " 9328   1808      jr   09332h",
                                    " 932A   0100      .dw  00001h       ; Version",
                                    " 932C   4093      .dw  09340h       ; Description",
                                    " 932E   5093      .dw  09350h       ; Icon",
                                    " 9330   0000      .dw  00000h    ; Future Stuff?",
                                }));
    EXPECT_EQ(out.labels, "");
    EXPECT_TRUE(out.state.DataTargets.empty());

    // Nothing names the jr target, so the icon is a header line even when
    // the jr lands on it.
    const PassOutput jumped = runFirstPass("0018040100409350930000" "C9", shell("83", 2, "9327", kOff));
    EXPECT_EQ(outputLines(jumped.lst)[4], " 932E   5093      .dw  09350h       ; Icon");
}

TEST(ShellHeaderTest, AShellIconOfZeroGetsNoRecord) {
    const PassOutput out = runFirstPass("0018080100409300000000" "C9", shell("83", 2, "9327"));
    EXPECT_EQ(outputLines(out.lst)[4], " 932E   0000      .dw  00000h       ; Icon");
    EXPECT_EQ(outputLines(out.src)[4], "     .dw  00000h       ; Icon");
    EXPECT_EQ(out.labels, crlf({"9332Label1", "9340Str1"}));
}

TEST(ShellHeaderTest, AShellWordsAfterTheJumpTargetAreCode) {
    // The jr lands on 932E, so the icon and reserved words are decoded.
    const PassOutput jumped = runFirstPass("001804010040930000C9C9", shell("83", 2, "9327"));
    const std::vector<std::string> lines = outputLines(jumped.lst);
    EXPECT_EQ(lines[3], " 932C   4093      .dw  Str1       ; Description");
    EXPECT_EQ(lines[4].substr(0, 14), " 932E   00    ");
    EXPECT_EQ(jumped.labels, crlf({"932ELabel1", "9340Str1"}));

    // A reserved word that is not zero is left to the main loop too.
    const PassOutput reserved = runFirstPass("001808010040935093C900", shell("83", 2, "9327"));
    const std::vector<std::string> rest = outputLines(reserved.lst);
    EXPECT_EQ(rest[4], " 932E   5093      .dw  Icon");
    EXPECT_EQ(rest[5].substr(0, 14), " 9330   C9    ");
}

TEST(ShellHeaderTest, IonModuleMarksBothBytes) {
    for (const char* second : {"01", "02"}) {
        SCOPED_TRACE(second);
        const std::string n = second[1] == '1' ? "1" : "2";
        const PassOutput out = runFirstPass(std::string("C9") + second + "C9", shell("83", 5, "8265"));
        EXPECT_EQ(head(out.lst, 2), (std::vector<std::string>{
                                        " 8265   C9        ret           ; ION MODULE",
                                        " 8266   " + std::string(second) + "        .db   " + n +
                                            "       ; ION MODULE",
                                    }));
        EXPECT_EQ(outputLines(out.lst)[2].substr(0, 10), " 8267   C9");
        EXPECT_EQ(head(out.src, 2), (std::vector<std::string>{
                                        "     ret           ; ION MODULE",
                                        "     .db   " + n + "       ; ION MODULE",
                                    }));
    }
    // The TI-83 Plus module has the same header.
    const PassOutput plus = runFirstPass("C901C9", shell("8p", 2, "9872"));
    EXPECT_EQ(outputLines(plus.lst)[0], " 9872   C9        ret           ; ION MODULE");
}

TEST(ShellHeaderTest, SosModuleWordIsFixed) {
    const PassOutput out = runFirstPass("0001C9", shell("83", 1, "9327"));
    EXPECT_EQ(outputLines(out.lst)[0], " 9327   0001      .dw 0100h       ; SOS MODULE");
    EXPECT_EQ(outputLines(out.src)[0], "     .dw 0100h       ; SOS MODULE");
    EXPECT_EQ(outputLines(out.lst)[1].substr(0, 10), " 9329   C9");
}

TEST(ShellHeaderTest, SosFileNamesItsLibrariesAndDescription) {
    // ccf, jr to 932F, libraries 0010h after the origin, description at 9340.
    const std::string program = "3F18051000409300C9";
    const PassOutput named = runFirstPass(program, shell("83", 3, "9327"));
    EXPECT_EQ(head(named.lst, 4), (std::vector<std::string>{
                                      " 9327   3F        ccf",
                                      " 9328   1805      jr   Label1",
                                      " 932A   1000      .dw  Str1 - 9327h       ; Pointer to Libraries",
                                      " 932C   4093      .dw  Str2       ; Description",
                                  }));
    EXPECT_EQ(head(named.src, 4), (std::vector<std::string>{
                                      "     ccf",
                                      "     jr   Label1",
                                      "     .dw  Str1 - 9327h       ; Pointer to Libraries",
                                      "     .dw  Str2       ; Description",
                                  }));
    EXPECT_EQ(named.labels, crlf({"932FLabel1", "9337Str1", "9340Str2"}));
    EXPECT_EQ(named.state.DataTargets.text(), " 9337 9340");

    const PassOutput plain = runFirstPass(program, shell("83", 3, "9327", kOff));
    EXPECT_EQ(head(plain.lst, 4), (std::vector<std::string>{
                                      " 9327   3F        ccf",
                                      " 9328   1805      jr   0932Fh",
                                      " 932A   1000      .dw  09337h - 9327h       ; Pointer to Libraries",
                                      " 932C   4093      .dw  09340h       ; Description",
                                  }));
    EXPECT_EQ(plain.labels, "");
}

TEST(ShellHeaderTest, SosFileVariants) {
    // Any first byte but 3F is xor a; opcode 28 is jr z; the jr offset is
    // signed; a zero library pointer means no libraries.
    const PassOutput out = runFirstPass("AF28F000004093C9", shell("83", 3, "9327", kOff));
    EXPECT_EQ(head(out.lst, 4), (std::vector<std::string>{
                                    " 9327   AF        xor   a",
                                    " 9328   28F0      jr   z, 0931Ah",
                                    " 932A   0000      .dw  00000h       ; Libs Not Used",
                                    " 932C   4093      .dw  09340h       ; Description",
                                }));
    const PassOutput other = runFirstPass("C718050000409300", shell("83", 3, "9327"));
    EXPECT_EQ(outputLines(other.lst)[0], " 9327   C7        xor   a");
    EXPECT_EQ(other.labels, crlf({"932FLabel1", "9340Str1"}));
}

TEST(ShellHeaderTest, IonFileNamesItsDescription) {
    const PassOutput out = runFirstPass("C93005" "414200" "C9", shell("8p", 1, "9D95"));
    EXPECT_EQ(out.labels.substr(0, 17), "9D98Description\r\n");
    EXPECT_EQ(outputLines(out.lst)[0].substr(0, 10), " 9D95   C9");  // decoded from the first byte
    EXPECT_EQ(out.state.DataTargets.text().substr(0, 5), " 9D98");

    const PassOutput ti83 = runFirstPass("AF3005" "414200" "C9", shell("83", 4, "9327"));
    EXPECT_EQ(ti83.labels.substr(0, 17), "932ADescription\r\n");
}

TEST(ShellHeaderTest, TiEightyTwoDescriptionAndShellComment) {
    struct Case {
        int kind;
        const char* comment;  // empty: no comment line
    };
    for (const Case& c : {Case{0, ""}, Case{1, " ; Ash Program"}, Case{2, " ; Crash Program"},
                          Case{3, " ; OShell Program"}}) {
        SCOPED_TRACE(c.kind);
        const PassOutput out = runFirstPass("486900C9", shell("82", c.kind, "9104"));
        const std::string comment = *c.comment ? std::string(c.comment) + "\r\r\n" : "";
        EXPECT_EQ(out.lst.substr(0, comment.size() + 8), comment + " 9104   ");
        EXPECT_EQ(out.src.substr(0, comment.size()), comment);
        EXPECT_EQ(out.labels.substr(0, 24), "9104Str1\r\n9107Label1\r\n");
        EXPECT_EQ(out.state.DataTargets.text().substr(0, 5), " 9104");
        EXPECT_EQ(out.state.CodeTargets.text().substr(0, 5), " 9107");
    }
}

TEST(ShellHeaderTest, TiEightyTwoWithoutZeroByteGetsNoLabelOne) {
    const PassOutput out = runFirstPass("4869C9", shell("82", 0, "9104"));
    EXPECT_EQ(out.labels, crlf({"9104Str1"}));
}
