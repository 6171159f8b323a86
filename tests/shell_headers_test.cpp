// Shell headers: the fixed words a shell reads, written as commented lines
// with their pointers named.
#include <gtest/gtest.h>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Keeps each output of one disassembly in two forms: the trimmed lines, checked by position, and
// the whole text, checked for substrings such as label blocks and equ lines.
struct Output {
    std::vector<std::string> lst, src;  // the lines after the origin block, without label lines
    std::string lstText, srcText;       // the whole finished files
};

// A label line, or a line of those above it: the empty line, then the
// listing's comments that say where it is used.
bool isLabelBlock(const std::vector<std::string>& lines, std::size_t i) {
    // A label line is any non-empty line ending in a colon, such as "Label1:".
    const auto labelLine = [](const std::string& l) { return !l.empty() && l.back() == ':'; };
    // An empty line belongs to a label block only if a label follows it, so the check moves to the
    // next line; an empty line before ordinary code is kept.
    std::size_t at = lines[i].empty() ? i + 1 : i;
    while (at < lines.size() && lines[at].rfind(" ; ", 0) == 0) ++at;
    // If the run of " ; " comment lines reaches the end of the text or a line that is not a label,
    // the lines are not a label block and stay in the output.
    return at < lines.size() && labelLine(lines[at]);
}

// Label blocks are dropped so that index 4 always means the fifth byte-bearing line, whether or
// not labels and their comments sit between the lines.
std::vector<std::string> withoutLabels(const std::string& text) {
    const std::vector<std::string> all = linesOf(afterOrigin(text));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (isLabelBlock(all, i)) continue;
        std::string line = all[i];
        // Trailing spaces are trimmed so that expected lines need no padding. On an empty or
        // all-space line find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out.push_back(line);
    }
    return out;
}

// Disassembles the hex program as one byte run with the given calculator, shell kind and origin;
// labels defaults to true, and tests pass false to see raw addresses.
Output shell(const std::string& program, Calculator calc, ShellKind kind, Address origin, bool labels = true) {
    const Document doc = disassembleBytes(bytes(program), [&](BytesRun& r) {
        r.kind.calculator = calc;
        r.kind.shell = kind;
        r.origin = origin;
        r.options.labels = labels;
    });
    // The order follows the Output fields: trimmed listing, trimmed source, then the two whole
    // texts.
    return {withoutLabels(doc.listing), withoutLabels(doc.source), doc.listing, doc.source};
}

// Takes the first n lines, or all of them when fewer exist, so a short output fails the comparison
// instead of reading past the end.
std::vector<std::string> head(const std::vector<std::string>& lines, std::size_t n) {
    return {lines.begin(), lines.begin() + std::min(n, lines.size())};
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(ShellHeaderTest, AShellFileAtItsUsualOrigin) {
    // Bytes at 9327h: nop, then jr 08 to 932Ah + 8 = 9332h, then the words 0001h, 9340h, 9350h and
    // 0000h, and ret at 9332h. The program ends at 9332h, so 9340h and 9350h lie past it.
    const Output out = shell("0018080100409350930000" "C9", Calculator::TI83, ShellKind::AShellFile, 0x9327);
    // The seventh line is the jr target, so the header ends exactly where the main loop takes
    // over.
    EXPECT_EQ(head(out.lst, 7), (std::vector<std::string>{
                                    " 9327   00        nop",
                                    " 9328   1808      jr   Label1",
                                    " 932A   0100      .dw  00001h       ; Version",
                                    " 932C   4093      .dw  Str1       ; Description",
                                    " 932E   5093      .dw  Icon",
                                    " 9330   0000      .dw  00000h    ; Future Stuff?",
                                    " 9332   C9        ret",  // the main loop starts here
                                }));
    EXPECT_EQ(head(out.src, 6), (std::vector<std::string>{
                                    "     nop",
                                    "     jr   Label1",
                                    "     .dw  00001h       ; Version",
                                    "     .dw  Str1       ; Description",
                                    "     .dw  Icon",
                                    "     .dw  00000h    ; Future Stuff?",
                                }));
    // The jr target gets Label1 in the source, and the source uses CR LF line ends.
    EXPECT_TRUE(holds(out.srcText, "\r\nLabel1:\r\n     ret"));
    // Past the program's end: defined at the top.
    EXPECT_TRUE(holds(out.srcText, "\r\nStr1 equ 09340h\r\nIcon equ 09350h\r\n"));
}

// With labels off, every pointer is printed as its address, and Icon becomes a comment instead of
// a name.
TEST(ShellHeaderTest, AShellFileWithoutLabelsShowsAddresses) {
    const Output out = shell("0018080100409350930000" "C9", Calculator::TI83, ShellKind::AShellFile, 0x9327, false);
    EXPECT_EQ(head(out.lst, 6), (std::vector<std::string>{
                                    " 9327   00        nop",
                                    " 9328   1808      jr   09332h",
                                    " 932A   0100      .dw  00001h       ; Version",
                                    " 932C   4093      .dw  09340h       ; Description",
                                    " 932E   5093      .dw  09350h       ; Icon",
                                    " 9330   0000      .dw  00000h    ; Future Stuff?",
                                }));
    // No Label or Str name may appear anywhere in the source, including equ lines.
    EXPECT_FALSE(holds(out.srcText, "Label"));
    EXPECT_FALSE(holds(out.srcText, "Str"));
    // The jr target is found as with labels: when the jr lands on the icon,
    // the icon is code.
    const Output jumped = shell("0018040100409350930000" "C9", Calculator::TI83, ShellKind::AShellFile, 0x9327, false);
    // Here jr 04 lands on 932Ah + 4 = 932Eh, so byte 50h at the icon word is decoded as an
    // instruction, even without labels.
    EXPECT_EQ(jumped.lst[4], " 932E   50        ld   d,b");
}

TEST(ShellHeaderTest, AShellIconOfZeroGetsNoName) {
    // The icon word at 932Eh is 0000h, while the description still points to 9340h.
    const Output out = shell("0018080100409300000000" "C9", Calculator::TI83, ShellKind::AShellFile, 0x9327);
    EXPECT_EQ(out.lst[4], " 932E   0000      .dw  00000h       ; Icon");
    EXPECT_EQ(out.src[4], "     .dw  00000h       ; Icon");
    // Address zero gets no equ, so the icon stays a plain number with the Icon comment.
    EXPECT_FALSE(holds(out.srcText, "Icon equ"));
}

TEST(ShellHeaderTest, AShellWordsAfterTheJumpTargetAreCode) {
    // The jr lands on 932E, so the icon and reserved words are decoded.
    const Output jumped = shell("001804010040930000C9C9", Calculator::TI83, ShellKind::AShellFile, 0x9327);
    EXPECT_EQ(jumped.lst[3], " 932C   4093      .dw  Str1       ; Description");
    // Only the single byte 00 is printed at 932Eh, so it is decoded as an instruction and not as a
    // word.
    EXPECT_EQ(jumped.lst[4].substr(0, 14), " 932E   00    ");
    EXPECT_TRUE(holds(jumped.lstText, "\r\nLabel1:\r\n 932E   00"));

    // A reserved word that is not zero is left to the main loop too.
    const Output reserved = shell("001808010040935093C900", Calculator::TI83, ShellKind::AShellFile, 0x9327);
    EXPECT_EQ(reserved.lst[4], " 932E   5093      .dw  Icon");
    // The non-zero reserved word is not a header word, so its first byte C9 stands alone as code.
    EXPECT_EQ(reserved.lst[5].substr(0, 14), " 9330   C9    ");
}

TEST(ShellHeaderTest, IonModuleMarksBothBytes) {
    for (const char* second : {"01", "02"}) {
        SCOPED_TRACE(second);
        // The count printed after .db is the second character of the byte's hex: "01" gives "1",
        // "02" gives "2".
        const std::string n = second[1] == '1' ? "1" : "2";
        // The header is the first two bytes, ret followed by 01h or 02h. The trailing C9 is the
        // first byte after the header and gets no ION MODULE comment.
        const Output out = shell(std::string("C9") + second + "C9", Calculator::TI83, ShellKind::IonModule, 0x8265);
        EXPECT_EQ(head(out.lst, 3), (std::vector<std::string>{
                                        " 8265   C9        ret           ; ION MODULE",
                                        " 8266   " + std::string(second) + "        .db   " + n + "       ; ION MODULE",
                                        " 8267   C9        ret",
                                    }));
        EXPECT_EQ(head(out.src, 2), (std::vector<std::string>{
                                        "     ret           ; ION MODULE",
                                        "     .db   " + n + "       ; ION MODULE",
                                    }));
    }
    // The TI-83 Plus module has the same header.
    const Output plus = shell("C901C9", Calculator::TI83Plus, ShellKind::IonModule, 0x9872);
    EXPECT_EQ(plus.lst[0], " 9872   C9        ret           ; ION MODULE");
}

TEST(ShellHeaderTest, SosModuleWordIsFixed) {
    const Output out = shell("0001C9", Calculator::TI83, ShellKind::SosModule, 0x9327);
    // The bytes 00 01 read as the little-endian word 0100h. They are printed in a fixed form with
    // its own spacing, unlike the padded header lines of the other shells.
    EXPECT_EQ(out.lst[0], " 9327   0001      .dw 0100h       ; SOS MODULE");
    EXPECT_EQ(out.src[0], "     .dw 0100h       ; SOS MODULE");
    // The code after the two-byte word starts at 9329h.
    EXPECT_EQ(out.lst[1].substr(0, 10), " 9329   C9");
}

TEST(ShellHeaderTest, SosFileNamesItsLibrariesAndDescription) {
    // ccf, jr to 932F, libraries 0010h after the origin, description at 9340.
    const std::string program = "3F18051000409300C9";
    const Output named = shell(program, Calculator::TI83, ShellKind::SosFile, 0x9327);
    // The library word keeps its relative form as Str1 - 9327h, so reassembling at the same origin
    // rebuilds 0010h.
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
    // Both names lie past the program's end, so each is defined by an equ line instead of a label.
    EXPECT_TRUE(holds(named.srcText, "\r\nStr1 equ 09337h\r\nStr2 equ 09340h\r\n"));
    EXPECT_TRUE(holds(named.srcText, "\r\nLabel1:\r\n     ret"));

    // Without labels the jr target and the library pointer are shown as addresses, and the library
    // pointer still subtracts the origin.
    const Output plain = shell(program, Calculator::TI83, ShellKind::SosFile, 0x9327, false);
    EXPECT_EQ(head(plain.lst, 4), (std::vector<std::string>{
                                      " 9327   3F        ccf",
                                      " 9328   1805      jr   0932Fh",
                                      " 932A   1000      .dw  09337h - 9327h       ; Pointer to Libraries",
                                      " 932C   4093      .dw  09340h       ; Description",
                                  }));
}

TEST(ShellHeaderTest, SosFileVariants) {
    // AF is xor a; opcode 28 is jr z; the jr offset is signed; a zero
    // library pointer means no libraries.
    const Output out = shell("AF28F000004093C9", Calculator::TI83, ShellKind::SosFile, 0x9327, false);
    EXPECT_EQ(head(out.lst, 4), (std::vector<std::string>{
                                    " 9327   AF        xor   a",
                                    " 9328   28F0      jr   z, 0931Ah",
                                    " 932A   0000      .dw  00000h       ; Libs Not Used",
                                    " 932C   4093      .dw  09340h       ; Description",
                                }));
    // jr 05 goes to 932Fh, one past the last byte at 932Eh. With no libraries, the description is
    // the first string and takes the name Str1.
    const Output other = shell("AF18050000409300", Calculator::TI83, ShellKind::SosFile, 0x9327);
    EXPECT_EQ(other.lst[0], " 9327   AF        xor   a");
    EXPECT_TRUE(holds(other.srcText, "\r\nStr1 equ 09340h\r\n"));
    EXPECT_TRUE(holds(other.srcText, "\r\nLabel1:\r\n"));
}

TEST(ShellHeaderTest, IonFileNamesItsDescription) {
    // On the TI-83 Plus at 9D95h, the description is found at 9D95h + 3 = 9D98h, the "AB" text
    // with its zero byte.
    const Output out = shell("C93005" "414200" "C9", Calculator::TI83Plus, ShellKind::IonFile, 0x9D95);
    EXPECT_EQ(out.lst[0].substr(0, 10), " 9D95   C9");  // decoded from the first byte
    EXPECT_TRUE(holds(out.lstText, "\r\nDescription:\r\n" + listedData("9D98", "\"AB\", 00h")));

    // On the TI-83 the same layout puts the description at 9327h + 3 = 932Ah.
    const Output ti83 = shell("AF3005" "414200" "C9", Calculator::TI83, ShellKind::IonFile, 0x9327);
    EXPECT_TRUE(holds(ti83.lstText, "\r\nDescription:\r\n" + listedData("932A", "\"AB\", 00h")));
}

TEST(ShellHeaderTest, TiEightyTwoDescriptionAndShellComment) {
    for (const auto& [kind, comment] : {std::pair{ShellKind::None, ""}, std::pair{ShellKind::Ash, " ; Ash Program"},
                                        std::pair{ShellKind::Crash, " ; Crash Program"},
                                        std::pair{ShellKind::OShell, " ; OShell Program"}}) {
        SCOPED_TRACE(comment);
        // The TI-82 program starts with the text "Hi" and its zero byte at 9104h, followed by ret
        // at 9107h.
        const Output out = shell("486900C9", Calculator::TI82, kind, 0x9104);
        // For ShellKind::None the comment is empty, *comment is the terminating zero, and no shell
        // line or blank line is expected.
        const std::string line = *comment ? std::string(comment) + "\r\n\r\n" : "";
        const std::string body = line + "\r\n ; not referenced\r\nStr1:\r\n" + listedData("9104", "\"Hi\", 00h") +
                                 "\r\n\r\n ; not referenced\r\nLabel1:\r\n 9107   C9";
        // In the listing, the shell comment comes first, then Str1 on the text, then Label1 on the
        // code after the zero byte. Both are marked as not referenced.
        EXPECT_EQ(afterOrigin(out.lstText).substr(0, body.size()), body);
        // The source is checked only for the leading shell line, because its body has no
        // addresses.
        EXPECT_EQ(afterOrigin(out.srcText).substr(0, line.size()), line);
    }
}

TEST(ShellHeaderTest, TiEightyTwoWithoutZeroByteGetsNoLabelOne) {
    // Without a zero byte, the text runs into C9 and no code label is made after it.
    const Output out = shell("4869C9", Calculator::TI82, ShellKind::None, 0x9104);
    EXPECT_TRUE(holds(out.srcText, "Str1:"));
    EXPECT_FALSE(holds(out.srcText, "Label1"));
}
