// The viewer's edits of the symbol file: the address, bytes and label each
// line of a run's listing and source stands for, as the run says, and the
// file with one entry set, its other lines and line ends as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "base/hex.h"
#include "base/lines.h"
#include "disasm/user_symbols.h"
#include "harness.h"
#include "run/symbol_file_edit.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

std::string described(const std::optional<LinePlace>& a) {
    if (!a) return "none";
    return addressText(a->address) + " " + std::to_string(a->bytes) + " '" + a->label + "'";
}

// The program of the run below: ld hl,932Fh / call 932Eh / ret / ret /
// "HELLO",0 / 1,2,3, with a comment and a name from its symbol file, and a
// name for a place inside its first instruction.
const std::string kProgram = bytes("212F93CD2E93C9C948454C4C4F00010203");
const char* const kSymbols = "932E comment the routine\r\n932E name second\r\n9328 name inside\r\n";

void withLineMap(RunRequest& r) { r.lineMap = true; }

struct LineCase {
    const char* text;  // a line of the listing
    std::optional<LinePlace> expected;
};

const LineCase kLineCases[] = {
    {".LIST", std::nullopt},                                              // header
    {".org        9327h", std::nullopt},
    {"Label3:", LinePlace{0x9327, 3, "Label3"}},                          // a label stands for the line below
    {"inside equ Label3+1", std::nullopt},                                // a name inside that line
    {" 9327   212F93    ld   hl, Str1", LinePlace{0x9327, 3, ""}},
    {" 932A   CD2E93    call second", LinePlace{0x932A, 3, ""}},
    {" 932D   C9        ret          ", LinePlace{0x932D, 1, ""}},
    {"; the routine", LinePlace{0x932E, 1, ""}},                          // a comment too, past its label
    {" ; called from 0932Ah", LinePlace{0x932E, 1, ""}},                 // where the label is used, above it
    {"second:", LinePlace{0x932E, 1, "second"}},
    {" ; inside not referenced", LinePlace{0x9327, 3, ""}},              // a place inside a line, above the line
    {" ; Calculator:    TI-83", std::nullopt},                            // the summary
    {"Str1:", LinePlace{0x932F, 6, "Str1"}},
    {" 932F   48454C4C  .db  \"HELLO\", 00h", LinePlace{0x932F, 6, ""}},  // a data line's bytes
    {"        4F00", LinePlace{0x932F, 6, ""}},                           // and the row they go on in
    {" 9335   010203    .db  01h, 02h, 03h", LinePlace{0x9335, 3, ""}},
    {" 9338   ", LinePlace{0x9338, 0, ""}},                               // the end line holds no bytes
    {" ; Disassembled by Kestrel", std::nullopt},                         // trailer
};

}  // namespace

// The run says what each line of its outputs stands for; the source's lines
// stand for what the same lines of the listing do, past the listing's rows
// of bytes and its cross-references.
TEST(SymbolFileEditTest, EachLineOfTheOutputsHasItsPlace) {
    TempDir dir;
    dir.write("game.sym", kSymbols);
    const RunOutput run = runFile(dir, "game.83p", linkFile("83", kProgram), withLineMap);
    ASSERT_EQ(run.result.end, RunEnd::Done);
    const DocumentMap& map = run.result.lines;
    const std::vector<std::string_view> listing = splitLines(run.lst), source = splitLines(run.src);
    ASSERT_EQ(map.listing.size(), listing.size());
    ASSERT_EQ(map.source.size(), source.size());
    for (const LineCase& c : kLineCases) {
        const auto at = std::find(listing.begin(), listing.end(), c.text);
        ASSERT_NE(at, listing.end()) << c.text << " in\n" << run.lst;
        EXPECT_EQ(described(map.listing[static_cast<std::size_t>(at - listing.begin())]), described(c.expected))
            << c.text;
    }
    std::vector<LinePlace> inListing, inSource;
    for (std::size_t k = 0; k < listing.size(); ++k)
        if (map.listing[k] && !isByteRow(listing[k]) && !listing[k].starts_with(" ; ")) inListing.push_back(*map.listing[k]);
    for (const auto& place : map.source)
        if (place) inSource.push_back(*place);
    EXPECT_EQ(inSource, inListing);
    EXPECT_EQ(map.definitions, (std::vector<DefinedName>{{"inside", "inside equ Label3+1"}}));
}

// The data the run found and wrote in the symbol file are its data lines,
// bytes and all.
TEST(SymbolFileEditTest, FoundDataAreTheDataLines) {
    TempDir dir;
    const RunOutput run = runFile(dir, "game.83p", linkFile("83", kProgram), withLineMap);
    ASSERT_EQ(run.result.end, RunEnd::Done);
    const std::vector<std::string_view> listing = splitLines(run.lst);
    const std::string found = dir.read("game.sym");
    int dataLines = 0;
    for (std::size_t k = 0; k < listing.size(); ++k) {
        const auto& at = run.result.lines.listing[k];
        if (!at || listing[k].find(".db") == std::string_view::npos) continue;
        ++dataLines;
        const std::string count = " " + std::to_string(at->bytes) + " ; found";
        EXPECT_TRUE(found.find(addressText(at->address) + " string" + count) != std::string::npos ||
                    found.find(addressText(at->address) + " bytes" + count) != std::string::npos)
            << listing[k] << " in\n" << found;
    }
    EXPECT_EQ(dataLines, 2);
}

// A system call and its word written as one macro line hold both; a run
// that is not asked says nothing of its lines.
TEST(SymbolFileEditTest, AJoinedSystemCallHoldsItsWord) {
    TempDir dir;
    const std::string program = linkFile("83", plusBody(bytes("EF0A45C9")), true);
    const RunOutput run = runFile(dir, "game.8xp", program, [](RunRequest& r) {
        r.lineMap = true;
        r.options.syntax = SourceSyntax::Spasm;
    });
    ASSERT_EQ(run.result.end, RunEnd::Done);
    const std::vector<std::string_view> listing = splitLines(run.lst);
    ASSERT_EQ(run.result.lines.listing.size(), listing.size());
    const auto call = std::find_if(listing.begin(), listing.end(),
                                   [](std::string_view l) { return l.starts_with(" 9D95   EF0A45    bcall("); });
    ASSERT_NE(call, listing.end()) << run.lst;
    EXPECT_EQ(described(run.result.lines.listing[static_cast<std::size_t>(call - listing.begin())]),
              described(LinePlace{0x9D95, 3, ""}));

    TempDir other;
    const RunOutput unasked = runFile(other, "game.8xp", program);
    ASSERT_EQ(unasked.result.end, RunEnd::Done);
    EXPECT_TRUE(unasked.result.lines.listing.empty());
    EXPECT_TRUE(unasked.result.lines.definitions.empty());
}

TEST(SymbolFileEditTest, MarksGiveTheLinesRange) {
    const std::pair<LineMark, const char*> marks[] = {
        {LineMark::Code, "9DEE code"},
        {LineMark::Bytes, "9DEE bytes 7"},
        {LineMark::Words, "9DEE words 3"},
        {LineMark::String, "9DEE string"},
    };
    for (const auto& [mark, text] : marks) EXPECT_EQ(markEntry({0x9DEE, 7, ""}, mark).text(), text);
    EXPECT_EQ(markEntry({0x9DEE, 1, ""}, LineMark::Words).text(), "9DEE words 1");
    EXPECT_EQ(spriteEntry({0x9DEE, 24, ""}, 16).text(), "9DEE sprite 24 16");
    EXPECT_EQ(nameEntry(0x9E15, " drawPlayer ").text(), "9E15 name drawPlayer");
    EXPECT_EQ(nameEntry(0x327, "x").text(), "0327 name x");
}

namespace {

struct EditCase {
    const char* what;
    const char* before;
    SymbolEntry entry;
    const char* after;
};

const SymbolEntry kName = nameEntry(0x9E15, "drawPlayer");
const SymbolEntry kCode = markEntry({0x9DEE, 8, ""}, LineMark::Code);

const EditCase kEdits[] = {
    {"a new file is the entry alone", "", kName, "9E15 name drawPlayer\r\n"},
    {"added at the end, LF", "9DEE code\n", kName, "9DEE code\n9E15 name drawPlayer\n"},
    {"the name line replaced, CR", "; mine\r9E15 name old\r9DEE code\r", kName,
     "; mine\r9E15 name drawPlayer\r9DEE code\r"},
    {"the replaced line keeps its end", "9e15h Name old ; a note\r\n9DEE code", kName,
     "9E15 name drawPlayer\r\n9DEE code"},
    {"a last line without an end", "9DEE code\r\n9E15 name old", kName, "9DEE code\r\n9E15 name drawPlayer"},
    {"added after a last line without an end", "9DEE code", kName, "9DEE code\r\n9E15 name drawPlayer\r\n"},
    {"a found line is left to the next run", "9E15 name Label3 ; found\r\n", kName,
     "9E15 name Label3 ; found\r\n9E15 name drawPlayer\r\n"},
    {"an equate and a range at the address are no name", "9E15 equ foo\n9E15 bytes 2\n", kName,
     "9E15 equ foo\n9E15 bytes 2\n9E15 name drawPlayer\n"},
    {"a range replaces the user's range", "9DEE bytes 8\n9E15 name x\n", kCode, "9DEE code\n9E15 name x\n"},
    {"of any kind", "9dee pointers 4\n", markEntry({0x9DEE, 8, ""}, LineMark::Words), "9DEE words 4\n"},
    {"only the first", "9DEE string\n9DEE string\n", kCode, "9DEE code\n9DEE string\n"},
    {"a sprite replaces a range, and a range a sprite", "9DEE bytes 8\n9DF6 sprite 8\n",
     spriteEntry({0x9DEE, 8, ""}, 8), "9DEE sprite 8 8\n9DF6 sprite 8\n"},
    {"a range replaces a sprite", "9DEE sprite 24 96\n", kCode, "9DEE code\n"},
    {"not a name there", "9DEE name table\n", kCode, "9DEE name table\n9DEE code\n"},
    {"not a range elsewhere", "9DF0 bytes 2\n", kCode, "9DF0 bytes 2\n9DEE code\n"},
    {"not a found range", "9DEE bytes 8 ; found\n", kCode, "9DEE bytes 8 ; found\n9DEE code\n"},
    {"blank lines kept", "\r\n\r\n9DEE bytes 1\r\n\r\n", kCode, "\r\n\r\n9DEE code\r\n\r\n"},
    // An address may have several comments: a new one is always added.
    {"a comment added after one there", "9DEE comment first\n", commentEntry(0x9DEE, " second "),
     "9DEE comment first\n9DEE comment second\n"},
    {"a comment replaces no range", "9DEE bytes 8\n", commentEntry(0x9DEE, "table"),
     "9DEE bytes 8\n9DEE comment table\n"},
};

}  // namespace

TEST(SymbolFileEditTest, EntriesReplaceTheUsersLineOrAreAdded) {
    for (const EditCase& c : kEdits) EXPECT_EQ(withEntry(c.before, c.entry), c.after) << c.what;
}

TEST(SymbolFileEditTest, BadNamesAreRefusedWithTheReadersReason) {
    const std::string longName(33, 'a');
    const struct {
        const char* file;
        std::string name;
        std::string problem;
    } cases[] = {
        {"", "drawPlayer", ""},
        {"", "1up", "a name begins with a letter or _: 1up"},
        {"", "hl", "a register's name: hl"},
        {"", "  ", "a name is missing"},
        {"", "draw player", "one name only: player"},
        {"", "draw-player", "a name holds only letters, digits and _: draw-player"},
        {"", "draw;player", "a name holds only letters, digits and _: draw;player"},
        {"", longName, "a name has at most 32 characters: " + longName},
        {"9DEE name drawPlayer\n", "drawplayer", "the name drawplayer is already given"},
        // Given elsewhere, on a line after the one replaced.
        {"9E15 name old\n9DEE name Ship\n", "ship", "the name ship is already given"},
        {"9E15 name old\n", "drawPlayer", ""},
        {"9E15 name drawPlayer\n", "drawPlayer", ""},  // the same name again
        {"9E15 name x ; found\n", "x", ""},            // a found line is no user's name
        {"junk\n9DEE name\n", "drawPlayer", ""},       // other bad lines are the file's own
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryProblem(c.file, nameEntry(0x9E15, c.name)), c.problem) << c.file << " / " << c.name;
    EXPECT_EQ(entryProblem("9DEE bytes 8\n", kCode), "");
    EXPECT_EQ(entryProblem("", commentEntry(0x9DEE, "  ")), "the comment is empty");
}

TEST(SymbolFileEditTest, RenameRefusesANameGivenElsewhere) {
    DocumentMap outputs;
    outputs.definitions = {{"Label9", "Label9 equ 09400h"}};
    outputs.listing = {std::nullopt, LinePlace{0x932A, 4, "Str1"}, LinePlace{0x932A, 4, ""},
                       LinePlace{0x932F, 3, "Label1"}, LinePlace{0x932F, 3, "Label2"}, LinePlace{0x932F, 3, ""}};
    const EquateTable equates = EquateTable::parse("_puts equ 470Dh\nbuffer equ 932Fh\n");
    const struct {
        std::string name;
        std::string problem;
    } cases[] = {
        {"drawPlayer", ""},
        {"Label2", ""},  // another name of the same line
        {"buffer", ""},  // the include file's name for this very address
        {"Str1", "Str1 already names 932Ah in this program"},
        {"STR1", "STR1 already names 932Ah in this program"},
        {"Label9", "Label9 is already defined in this program: Label9 equ 09400h"},
        {"_PutS", "the include file gives _PutS to another address"},
        {"hl", "a register's name: hl"},  // what the symbol file cannot take comes first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(renameProblem("", outputs, nameEntry(0x932F, c.name), &equates), c.problem) << c.name;
        if (c.problem.starts_with("the include")) {
            EXPECT_EQ(renameProblem("", {}, nameEntry(0x932F, c.name), nullptr), "");
        }
    }
}

TEST(SymbolFileEditTest, WritingSetsTheEntryInPlace) {
    TempDir dir;
    const std::string path = dir.path + "game.sym";
    EXPECT_EQ(writeSymbolEntry(path, kName), "");
    EXPECT_EQ(dir.read("game.sym"), "9E15 name drawPlayer\r\n");
    EXPECT_EQ(writeSymbolEntry(path, kCode), "");
    EXPECT_EQ(dir.read("game.sym"), "9E15 name drawPlayer\r\n9DEE code\r\n");
    // A refused name leaves the file as it was.
    EXPECT_EQ(writeSymbolEntry(path, nameEntry(0x9E15, "2x")), "a name begins with a letter or _: 2x");
    EXPECT_EQ(dir.read("game.sym"), "9E15 name drawPlayer\r\n9DEE code\r\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"game.sym"}));

    // A file that cannot be read is not written over.
    std::filesystem::create_directory(dir.path + "folder.sym");
    const std::string folder = dir.path + "folder.sym";
    EXPECT_EQ(writeSymbolEntry(folder, kName), "cannot read " + folder + ": it is a folder");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Nor is a write-protected one.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_NE(writeSymbolEntry(path, nameEntry(0x9E15, "ship")), "");
    EXPECT_EQ(dir.read("game.sym"), "9E15 name drawPlayer\r\n9DEE code\r\n");
}
