// The symbol file beside a program (NAME.sym): the user's names, comments,
// equates and ranges change the outputs, which still assemble back to the
// program's bytes; a bad line is named and skipped; the file is written
// back with the user's lines as they were and what the run found.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "disasm/user_symbols.h"
#include "file_safety.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// A TI-83 program at 9327h:
//   9327 ld hl,933Ah / call 9336h / ld de,9341h / ld a,(8478h) / jp 9349h
//   9336 ld a,1 / ret / nop
//   933A "HI!",0 / 933E 1,2,3 / 9341 .dw 9336h,9349h / 9345 .dw 1234h,5678h
//   9349 ret
const std::string kGame = bytes(
    "21 3A 93 CD 36 93 11 41 93 3A 78 84 C3 49 93 3E 01 C9 00"
    "48 49 21 00 01 02 03 36 93 49 93 34 12 78 56 C9");

struct SymbolCase {
    const char* what;
    const char* symbols;                            // the symbol file before the run
    std::vector<std::vector<std::string>> excerpts;  // runs of lines the source holds
    std::vector<std::string> notes = {};            // status lines about the symbol file
    bool tiAsmEquates = false;
};

void PrintTo(const SymbolCase& c, std::ostream* os) { *os << c.what; }

const SymbolCase kCases[] = {
    {"no symbol file", nullptr,
     {{"     ld   hl, Str1", "     call Label1", "     ld   de, Str2"}, {"Str2:", "     .db  \"6\", 93h"}}},
    {"a name for code", "9336 name draw\n", {{"     call draw"}, {"draw:", "     ld   a, 01h"}}},
    {"a name for data and for the end", "933A name message\n9349 name finish\n",
     {{"     ld   hl, message"}, {"     jp   finish"}, {"finish:", "     .db  0C9h"}}},
    {"a name nothing refers to", "9338 name leave\n", {{"     ld   a, 01h", "", "leave:", "     ret"}}},
    {"a name inside an instruction", "9328 name inside\n", {{"Label4:", "inside equ Label4+1", "     ld   hl, Str1"}}},
    {"comments above a label", "9336 comment draws the ship\n9336 comment at (x,y)\n",
     {{"", "; draws the ship", "; at (x,y)", "Label1:", "     ld   a, 01h"}}},
    {"a comment inside an instruction stands above it", "9337 comment the 1\n",
     {{"", "; the 1", "Label1:", "     ld   a, 01h", "     ret"}}},
    {"bytes", "933A bytes 4\n", {{"Str1:", "     .db  48h, 49h, 21h, 00h"}}},
    {"a string, and data after it", "9341 string\n", {{"Str2:", "     .db  \"6\"", "     .db  93h", "     .db  \"I\", 93h"}}},
    {"a string without a count ends at its zero", "933A string\n",
     {{"Str1:", "     .db  \"HI!\", 00h"}, {"Str2:", "     .db  \"6\", 93h", "     .db  \"I\", 93h"}}},
    {"a string of a count", "933A string 2\n", {{"Str1:", "     .db  \"HI\""}}},
    {"words", "9345 words 2\n", {{"     .dw  01234h", "     .dw  05678h"}}},
    {"pointers", "9341 pointers 2\n", {{"Str2:", "     .dw  Label1", "     .dw  Label2"}}},
    {"code", "9341 code\n", {{"     ld   de, Label2"}, {"Label2:", "     ld   (hl), 93h", "     ld   c,c", "     sub  e"}}},
    {"an equate", "8478 equ score\n", {{"score equ 8478h"}, {"     ld   a,(score)"}}},
    {"an equate names offsets into its area", "8470 equ buffer\n", {{"buffer equ 8470h"}, {"     ld   a,(buffer+8)"}}},
    {"a name outside the program is an equate", "8478 name score\n", {{"score equ 8478h"}, {"     ld   a,(score)"}}},
    {"the user's equate before the include file's", "8478 equ score\n",
     {{"score equ 8478h"}, {"     ld   a,(score)"}}, {}, true},
    {"a found line is not read", "9336 name Label7 ; found\n", {{"     call Label1"}}},
    {"the user's name wins over the found one", "9336 name draw\n9336 name Label1 ; found\n",
     {{"     call draw"}}},
    {"a user's name like a found one", "9336 name Label2\n",
     {{"     call Label2"}, {"     jp   Label3"}, {"Label2:", "     ld   a, 01h"}}},
    {"a range that cuts an instruction", "932B bytes 2\n",
     {{"     ld   hl, Str1", "     .db  0CDh", "     .db  36h, 93h", "     ld   de, Str2"}}},
    {"a bad line is named and skipped", "9336 name draw\nzz name x\n9349 name finish\n",
     {{"     call draw"}, {"     jp   finish"}}, {"  game.sym line 2: not an address: zz"}},
    {"a name the include file gives another address", "9336 name PLOTSSCREEN\n",
     {{"     call PLOTSSCREEN"}},
     {"  game.sym line 1: the include file gives PLOTSSCREEN to another address: it is not used there"}, true},
    {"a string and a range at its address overlap", "933A string\n933A bytes 4\n", {{"Str1:", "     .db  \"HI!\", 00h"}},
     {"  game.sym line 2: the range overlaps the one on line 1"}},
    {"a sprite: a row a line, in binary", "933E sprite 3\n",
     {{"     .db  00000001b", "     .db  00000010b", "     .db  00000011b"}}},
    {"a sprite two bytes wide: a label starts a row, the last one is cut short", "933E sprite 6 16\n",
     {{"     .db  00000001b, 00000010b", "     .db  00000011b", "", "Str2:", "     .db  00110110b, 10010011b",
       "     .db  01001001b", "     .db  93h"}}},
    {"a sprite's width is one of the pictures'", "9341 sprite 4 24\n", {{"Str2:", "     .db  \"6\", 93h"}},
     {"  game.sym line 1: a sprite's width is one of 8, 16, 96 pixels: 24"}},
    {"a comment outside the program", "8000 comment far away\n", {{"     ld   hl, Str1"}},
     {"  game.sym line 1: 8000 is outside the program (9327-934A)"}},
};

class SymbolFile : public ::testing::TestWithParam<SymbolCase> {};

std::vector<std::string> trimmedLines(const std::string& text) {
    std::vector<std::string> lines = linesOf(text);
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

bool holdsRun(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
    return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

TEST_P(SymbolFile, ChangesTheOutputsAndAssemblesBack) {
    const SymbolCase& c = GetParam();
    TempDir dir;
    if (c.symbols) dir.write("game.sym", c.symbols);
    const RunOutput out = runFile(dir, "game.83p", linkFile("83", kGame), [&](RunRequest& r) {
        if (c.tiAsmEquates) r.options.ti83Equates = Ti83Equates::TiAsm;
    });
    ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
    const std::vector<std::string> source = trimmedLines(out.src);
    for (const auto& run : c.excerpts) EXPECT_TRUE(holdsRun(source, run)) << run.front() << "\n" << out.src;
    std::vector<std::string> notes;
    for (const std::string& s : out.statuses)
        if (s.find("game.sym") != std::string::npos) notes.push_back(s);
    EXPECT_EQ(notes, c.notes);
    // The user's lines stay as they were; a new file says what it holds.
    if (c.symbols)
        EXPECT_EQ(userLinesOf(dir.read("game.sym")), userLinesOf(c.symbols));
    else
        EXPECT_EQ(linesOf(dir.read("game.sym")).front(), "; Names, comments and ranges for game.83p");
    if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    TempDir work;
    EXPECT_EQ(assembleTasm(work, out.src), kGame) << out.src;
}

INSTANTIATE_TEST_SUITE_P(Entries, SymbolFile, ::testing::ValuesIn(kCases));

// The file after a run: the user's lines with their line ends, then what
// the run found, by address and marked; a second run reads only the user's
// lines and writes the same, so it leaves the file alone. Taking the mark off the found names makes
// them the user's, and the source stays the same.
// Sources of two runs are compared: the trailer's time is fixed.
class SymbolFileWritten : public FixedTrailerTime {};

TEST_F(SymbolFileWritten, KeepsTheUsersLinesAndAddsWhatTheRunFound) {
    TempDir dir;
    dir.write("game.sym", "; mine\r\n9336 name draw\r\n");
    const RunOutput first = runFile(dir, "game.83p", linkFile("83", kGame));
    ASSERT_EQ(first.result.end, RunEnd::Done);
    const std::string written = dir.read("game.sym");
    EXPECT_EQ(written, crlf({"; mine", "9336 name draw", "933A name Str1 ; found", "933A string 4 ; found",
                             "933E bytes 9 ; found", "9341 name Str2 ; found", "9347 string 2 ; found",
                             "9349 name Label2 ; found", "9349 bytes 1 ; found"}));
    const auto fileId = [&] {
        struct stat st {};
        ::stat((dir.path + "game.sym").c_str(), &st);
        return st.st_ino;
    };
    const auto firstId = fileId();
    const RunOutput second = runFile(dir, "game.83p", linkFile("83", kGame));
    EXPECT_EQ(dir.read("game.sym"), written);
    EXPECT_EQ(fileId(), firstId);  // the same text: the file is not written again
    EXPECT_EQ(second.src, first.src);

    std::string kept;
    for (const std::string& line : linesOf(written))
        kept += (line.find(" name ") != std::string::npos ? line.substr(0, line.find(" ; found")) : line) + "\n";
    dir.write("game.sym", kept);
    const RunOutput third = runFile(dir, "game.83p", linkFile("83", kGame));
    EXPECT_EQ(third.src, first.src);
}

// The command line reads and writes the file --symbols names, a bare name
// beside the input (like --list), and none with --no-symbols; "--opt=value"
// is "--opt value".
TEST_F(SymbolFileWritten, CommandLineOptions) {
    TempDir dir, tmp;
    dir.write("game.83p", linkFile("83", kGame));
    dir.write("notes.txt", "9336 name draw\n");
    CliResult r = runCli({"--symbols=notes.txt", "game.83p"}, tmp.path, {dir.path});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(dir.read("game.z80").find("     call draw"), std::string::npos);
    EXPECT_EQ(linesOf(dir.read("notes.txt")).front(), "9336 name draw");
    EXPECT_FALSE(dir.exists("game.sym"));

    dir.write("game.sym", "9336 name draw\n");
    r = runCli({"--no-symbols", "game.83p"}, tmp.path, {dir.path});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(dir.read("game.z80").find("     call Label1"), std::string::npos);
    EXPECT_EQ(dir.read("game.sym"), "9336 name draw\n");

    // A symbol file named like an output is refused, naming both.
    dir.write("game.lst", "9336 name draw\n");
    r = runCli({"--symbols", "game.lst", "game.83p"}, tmp.path, {dir.path});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("the listing ./game.lst and the symbol file ./game.lst are one file"), std::string::npos)
        << r.output;
    EXPECT_EQ(dir.read("game.lst"), "9336 name draw\n");

    r = runCli({"--no-symbols=yes", "game.83p"}, tmp.path, {dir.path});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--no-symbols takes no value"), std::string::npos) << r.output;
}

// A symbol file the run cannot read is neither used nor replaced, and one
// that must be kept (write-protected, or --no-clobber) is read but not
// written; the run is done either way.
TEST_F(SymbolFileWritten, AFileThatCannotBeReadOrWrittenIsKept) {
    TempDir dir, tmp;
    dir.write("game.83p", linkFile("83", kGame));
    std::filesystem::create_directory(dir.path + "game.sym");
    CliResult r = runCli({"game.83p"}, tmp.path, {dir.path});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("game.sym not used: it is a folder"), std::string::npos) << r.output;
    std::filesystem::remove(dir.path + "game.sym");

    dir.write("game.sym", "9336 name draw\n");
    std::filesystem::remove(dir.path + "game.lst");
    std::filesystem::remove(dir.path + "game.z80");
    r = runCli({"--no-clobber", "game.83p"}, tmp.path, {dir.path});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(dir.read("game.z80").find("     call draw"), std::string::npos);
    EXPECT_EQ(dir.read("game.sym"), "9336 name draw\n");
}

}  // namespace
