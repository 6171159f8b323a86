// Cross-references and the program's summary: where each label is used,
// written above it in the listing (and in the source with --xref), and
// what the head of the listing says about the program.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

namespace kestrel::test {

namespace {

// Whether the text holds the lines one after another.
bool holdsLines(const std::string& text, const std::vector<std::string>& lines) {
    return text.find(crlf(lines)) != std::string::npos;
}

// A TI-83 program that calls, jumps, branches to, reads, writes and points
// at its labels, and stores into an instruction's operand.
//   9327 call 9334 / jr z,9334 / ld a,(9340) / ld (9340),a / jr 9334
//   9334 ld hl,9340 / jp 933A
//   933A ld a,0 / ld (933B),a / ret / .db 0 (9340)
const std::string kUses = "CD3493 2808 3A4093 324093 1800 214093 C33A93 3E00 323B93 C9 00";

}  // namespace

TEST(CrossReferences, EachKindOfUseAboveItsLabel) {
    const Document doc = disassembleBytes(bytes(kUses));
    // Kinds in a fixed order, places in program order.
    EXPECT_TRUE(holdsLines(doc.listing, {" ; called from 09327h; jumped to from 09332h; branched to from 0932Ah",
                                         "Label1:", " 9334   214093    ld   hl, Str1"}))
        << doc.listing;
    EXPECT_TRUE(holdsLines(doc.listing, {" ; jumped to from 09337h", "Label2:"})) << doc.listing;
    EXPECT_TRUE(holdsLines(doc.listing, {" ; read at 0932Ch; written at 0932Fh; address taken at 09334h", "Str1:"}))
        << doc.listing;
    // A place inside a line is said above its line, by its name.
    EXPECT_TRUE(holdsLines(doc.listing, {"Label2:", " ; Label2+1 written at 0933Ch", " 933A   3E00      ld   a, 00h"}))
        << doc.listing;
    // Without --xref the source has none of them.
    EXPECT_EQ(doc.source.find(" ; called from"), std::string::npos);
    EXPECT_EQ(doc.source.find(" ; Label2+1"), std::string::npos);
}

TEST(CrossReferences, LongListsGoOnOnTheNextLine) {
    std::string program;
    for (int i = 0; i < 30; ++i) program += "CD8193";  // 30 calls of 9381, the ret after them
    const Document doc = disassembleBytes(bytes(program + "C9"));
    const std::vector<std::string> lines = linesOf(doc.listing);
    const auto label = std::find(lines.begin(), lines.end(), "Label1:");
    ASSERT_NE(label, lines.end());
    ASSERT_GE(label - lines.begin(), 3);
    EXPECT_EQ(label[-3].rfind(" ; called from 09327h, 0932Ah, ", 0), 0u) << label[-3];
    EXPECT_EQ(label[-2].rfind(" ; 09", 0), 0u) << label[-2];
    EXPECT_TRUE(label[-1].ends_with(", 0937Eh")) << label[-1];
    for (int back = 1; back <= 3; ++back) EXPECT_LE(label[-back].size(), 100u) << label[-back];
}

class ProgramSummaryListing : public FixedTrailerTime {};

// An ION program with system calls, a port, a RAM area and a symbol file
// that names some of it.
TEST_F(ProgramSummaryListing, HeadOfTheListing) {
    TempDir dir;
    dir.write("prog.sym", "9DAF name done\n9D98 bytes 4\n9340 equ screenBuf\n");
    // xor a / jr nc,9D9C / "Ion",0 / bcall _ClrLCDFull twice / bcall _PutS /
    // in a,(1) / out (1),a / ld (9340),a / ld a,(9341) / ret
    const std::string code = "AF3004 496F6E00 EF4045 EF4045 EF0A45 DB01 D301 324093 3A4193 C9";
    const auto out = runFile(dir, "prog.8xp", linkFile("83", plusBody(bytes(code)), true), [](RunRequest& r) {
        r.options.disassembly.systemCalls = true;
        r.options.disassembly.traceCode = true;
        r.options.ti83PlusEquates = true;
    });
    EXPECT_TRUE(holdsLines(out.lst, {" ; Calculator:    TI-83+",
                                     " ; Shell:         ION File",
                                     " ; Origin:        09D95h, 27 bytes",
                                     " ; Entry points:  09D9Ch (Label1)",
                                     " ; System names:  ti83plus.inc",
                                     " ; System calls:  3 calls of 2 routines",
                                     " ;                _ClrLCDFull 2, _PutS 1",
                                     " ; RAM areas:     screenBuf 2",
                                     " ; Ports:         01h 2",
                                     " ; Shell header:  0 bytes",
                                     " ; Symbol file:   4 bytes: 09D98h-09D9Bh",
                                     " ; Trace reached: 23 bytes: 09D95h-09D97h, 09D9Ch-09DAFh",
                                     " ; Data rules:    0 bytes",
                                     "",
                                     ".NOLIST"}))
        << out.lst;
    EXPECT_EQ(out.lst.rfind(" ; Calculator:", 0), 0u);
    // The user's label, used by nobody.
    EXPECT_TRUE(holdsLines(out.lst, {" ; not referenced", "done:", " 9DAF   C9        ret          "})) << out.lst;
    // The summary is the listing's alone.
    EXPECT_EQ(out.src.find("Calculator:"), std::string::npos);
}

TEST_F(ProgramSummaryListing, WithoutTraceCode) {
    TempDir dir;
    const auto out = runFile(dir, "prog.83p", linkFile("83", bytes("DB10 C9")));
    EXPECT_TRUE(holdsLines(out.lst, {" ; Calculator:    TI-83", " ; Shell:         none", " ; Origin:        09327h, 3 bytes",
                                     " ; Entry points:  not traced", " ; System names:  no include file",
                                     " ; System calls:  0 calls of 0 routines", " ; RAM areas:     none",
                                     " ; Ports:         10h 1", " ; Shell header:  0 bytes", " ; Symbol file:   0 bytes",
                                     " ; Data rules:    3 bytes: 09327h-09329h", ""}))
        << out.lst;
}

// With --xref the references stand in the source too, above the same
// labels, and the source still assembles to the program's bytes in both
// dialects.
TEST(CrossReferencesInSource, AssembleToTheProgramBytes) {
    for (const SourceSyntax syntax : {SourceSyntax::Tasm, SourceSyntax::Spasm}) {
        TempDir dir;
        const std::string program = bytes(kUses);
        const auto out = runFile(dir, "prog.83p", linkFile("83", program), [&](RunRequest& r) {
            r.options.sourceReferences = true;
            r.options.syntax = syntax;
        });
        const std::string end = syntax == SourceSyntax::Tasm ? "\r\n" : "\n";
        EXPECT_NE(out.src.find(" ; read at 0932Ch; written at 0932Fh; address taken at 09334h" + end + "Str1:"),
                  std::string::npos)
            << out.src;
        EXPECT_NE(out.src.find(" ; Label2+1 written at 0933Ch" + end), std::string::npos) << out.src;
        if (syntax == SourceSyntax::Tasm && !assemblerMissing()) {
            TempDir work;
            EXPECT_TRUE(assembleTasm(work, out.src) == program);
        }
        if (syntax == SourceSyntax::Spasm && !spasmMissing()) {
            TempDir work;
            EXPECT_TRUE(assembleSpasm(work, out.src, "prog.bin") == program);
        }
    }
}

// The viewer's line map: a reference line stands for the line below its
// label, as the label does; the summary stands for nothing.
TEST(CrossReferencesInSource, LineMapTakesTheAddedLines) {
    TempDir dir;
    const auto out = runFile(dir, "prog.83p", linkFile("83", bytes(kUses)), [](RunRequest& r) {
        r.lineMap = true;
        r.options.sourceReferences = true;
    });
    for (const auto& [text, map] : {std::pair{out.lst, out.result.lines.listing}, std::pair{out.src, out.result.lines.source}}) {
        const std::vector<std::string> lines = linesOf(text);
        ASSERT_EQ(lines.size(), map.size());
        const auto ref = std::find(lines.begin(), lines.end(), " ; jumped to from 09337h");
        ASSERT_NE(ref, lines.end());
        const auto& place = map[static_cast<std::size_t>(ref - lines.begin())];
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->address, 0x933A);
        EXPECT_EQ(place->bytes, 2u);
        EXPECT_TRUE(place->label.empty());
        EXPECT_FALSE(map.front().has_value());
    }
}

}  // namespace kestrel::test
