// An output dialect is one value: an assembler of the test's own, with its
// own header, directives, numbers, line ends and undocumented mnemonics,
// gets a program written in its words alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "kestrel_version.h"
#include "render/dialect.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Both files start with these header lines, each ended by the dialect's line end.
constexpr std::string_view kHeader[] = {"; for the test assembler", "        cpu z80"};
// The last line of both files, after the trailer.
constexpr std::string_view kEnd[] = {"        end"};

// With `digitFirst` false a hex number gets no leading zero, so A0h reads `$A0`, not `$0A0`;
// `undocumentedMnemonics` lets DD26A0 be written as `ld ixh`.
constexpr Dialect kTestDialect{
    .lineEnd = "\n",
    .header = kHeader,
    .equate = " = ",
    .origin = "        org ",
    .bytes = "defb",
    .words = "defw",
    .zeroFill = "defs",
    .numbers = {.hexPrefix = "$", .hexSuffix = "", .binaryPrefix = "%", .binarySuffix = "", .digitFirst = false},
    .end = kEnd,
    .undocumentedMnemonics = true,
};

// ld hl,Str1; ld a,(plotSScreen+1); ld ixh,0A0h (undocumented); ret;
// Str1: "Hi!", 0, then four zeros and 8Ah
const std::string kProgram = "213193 3A2A8E DD26A0 C9 48692100 00000000 8A";

// The equate names 8E29h, so the operand 8E2Ah of `ld a,(...)` is written as `plotSScreen+1`.
Document rendered(DataFormat format) {
    return disassembleBytes(bytes(kProgram), [&](BytesRun& r) {
        r.dialect = &kTestDialect;
        r.options.traceCode = true;
        r.options.dataFormat = format;
        r.equates = "plotSScreen .equ 8E29h\n";
    });
}

// Four opcodes; 9 data bytes, which are three of "Hi!", five zeros and 8Ah; 10 traced code bytes,
// which are 3+3+3+1 for the four instructions.
const std::string kTrailer =
    "\n"
    "\n"
    " ; Disassembled by Kestrel\n"
    " ; @ 1970-01-01T00:00:00Z\n"
    " ; Kestrel v" KESTREL_SHORT_VERSION "\n"
    " ; Total Opcodes: 4\n"
    " ; Total Data: 9\n"
    " ; Traced Bytes: 10 code, 0 data, 9 unknown\n"
    "\n"
    "        end\n";

TEST(Dialect, ProgramIsWrittenInTheDialectsWordsAlone) {
    const Document doc = rendered(DataFormat::Hex);
    // In the source, a blank line follows the header, the equates and the origin line.
    EXPECT_EQ(doc.source,
              "; for the test assembler\n"
              "        cpu z80\n"
              "\n"
              "plotSScreen = $8E29\n"
              "\n"
              "        org $9327\n"
              "\n"
              "     ld   hl, Str1\n"
              "     ld   a,(plotSScreen+1)   \n"
              "     ld ixh, $A0\n"
              "     ret          \n"
              "\n"
              "Str1:\n"
              "     defb  \"Hi!\"\n"
              "     defs 5\n"
              "     defb  $8A\n"
              "\n" +
                  kTrailer);
    // The listing has no blank line between the header and the equates, and the label's note gives
    // its address in the dialect's own number form.
    EXPECT_EQ(doc.listing,
              "; for the test assembler\n"
              "        cpu z80\n"
              "plotSScreen = $8E29\n"
              "\n"
              "        org $9327\n"
              "\n"
              " 9327   213193    ld   hl, Str1\n"
              " 932A   3A2A8E    ld   a,(plotSScreen+1)   \n"
              " 932D   DD26A0    ld ixh, $A0\n"
              " 9330   C9        ret          \n"
              "\n"
              " ; address taken at $9327\n"
              "Str1:\n"
              " 9331   486921    defb  \"Hi!\"\n"
              " 9334   00000000  defs 5\n"
              " 9339   8A        defb  $8A\n"
              "\n"
              " 933A   " +
                  kTrailer);
}

// Binary takes the `%` mark with no suffix, both for the data byte 8Ah and for the immediate A0h.
TEST(Dialect, BinaryNumbersTakeTheDialectsMarks) {
    const std::vector<std::string> lines = linesOf(rendered(DataFormat::Binary).source);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     defb  %10001010"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     ld ixh, %10100000"), lines.end());
}

}  // namespace
