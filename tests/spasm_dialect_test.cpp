// The spasm-ng dialect: a source spasm-ng builds into the calculator file
// with no include file at hand, with LF line ends, bcall/bjump macros and no
// trailing end; TASM stays the default.
#include <gtest/gtest.h>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

class SpasmDialect : public FixedTrailerTime {};

// bcall(_ClrLCDFull); bjump(_ClrLCDFull); ld hl,Str1; ret; Str1: "C:\KES",0
const std::string kProgram = "EF4045 CD50004045 21A19D C9 433A5C4B455300";

RunOutput runSpasm(const TempDir& dir, const std::string& file) {
    return runFile(dir, "prog.8xp", file, [](RunRequest& r) {
        r.options.ti83PlusEquates = true;
        r.options.syntax = SourceSyntax::Spasm;
    });
}

}  // namespace

TEST_F(SpasmDialect, SourceDefinesItsNamesAndStartsWithTheAssemblyTokens) {
    TempDir dir;
    const std::string file = linkFile("83", plusBody(bytes(kProgram)), true);
    const RunOutput out = runSpasm(dir, file);
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_EQ(out.src,
              "#define     bcall(xxxx)     rst 28h \\ .dw xxxx\n"
              "#define     bjump(xxxx)     call 50h \\ .dw xxxx\n"
              "\n"
              "; #include \"ti83plus.inc\" has the names below\n"
              "userMem .equ 9D95h\n"
              "t2ByteTok .equ 0BBh\n"
              "tAsmCmp .equ 6Dh\n"
              "_ClrLCDFull .equ 4540h\n"
              "\n"
              ".org        userMem-2\n"
              ".db         t2ByteTok,tAsmCmp\n"
              "\n"
              "     bcall(_ClrLCDFull)\n"
              "     bjump(_ClrLCDFull)\n"
              "     ld   hl, Str1\n"
              "     ret          \n"
              "\n"
              "Str1:\n"
              "     .db  \"C:\", 5Ch\n"
              "     .db  \"KES\", 00h\n"
              "\n"
              "\n"
              " ; Disassembled by Kestrel\n"
              " ; @ 1970-01-01T00:00:00Z\n"
              " ; Kestrel v1.6\n"
              " ; Total Opcodes: 4\n"
              " ; Total Data: 7\n"
              "\n"
              ".end\n");
    // The listing keeps its columns: a macro line holds the call's bytes and its word's.
    EXPECT_NE(out.lst.find(" 9D95   EF4045    bcall(_ClrLCDFull)\n 9D98   CD50004045 bjump(_ClrLCDFull)\n"),
              std::string::npos)
        << out.lst;

    if (const auto missing = spasmMissing()) GTEST_SKIP() << *missing;
    TempDir work;
    const std::string made = assembleSpasm(work, out.src, "prog.8xp");
    ASSERT_GE(made.size(), 74u);
    EXPECT_TRUE(made.substr(74, 2 + bytes(kProgram).size()) == std::string("\xBB\x6D") + bytes(kProgram));
}

// A word with a label on it keeps its own line.
TEST_F(SpasmDialect, ACallWordWithALabelKeepsItsLine) {
    TempDir dir;
    // jr to the call's word; rst 28h; .dw 4540h; ret
    const std::string program = "1801 EF4045 C9";
    const RunOutput out = runFile(dir, "prog.8xp", linkFile("83", plusBody(bytes(program)), true), [](RunRequest& r) {
        r.options.ti83PlusEquates = true;
        r.options.syntax = SourceSyntax::Spasm;
    });
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_NE(out.src.find("     rst  28h     \n\nLabel1:\n     .dw  _ClrLCDFull\n"), std::string::npos) << out.src;
    if (const auto missing = spasmMissing()) GTEST_SKIP() << *missing;
    TempDir work;
    EXPECT_TRUE(assembleSpasm(work, out.src, "prog.bin") == "\xBB\x6D" + bytes(program));
}

// TASM stays the default: CR LF line ends, the call word on its own line
// and the trailing end.
TEST_F(SpasmDialect, TasmIsTheDefault) {
    TempDir dir;
    const RunOutput out = runFile(dir, "prog.8xp", linkFile("83", plusBody(bytes(kProgram)), true),
                                  [](RunRequest& r) { r.options.ti83PlusEquates = true; });
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_NE(out.src.find("     rst  28h     \r\n     .dw  _ClrLCDFull\r\n"), std::string::npos) << out.src;
    EXPECT_TRUE(out.src.ends_with("\r\n.end\r\nend\r\n")) << out.src;
}
