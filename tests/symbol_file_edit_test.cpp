// The viewer's edits of the symbol file: the address, bytes and label each
// line of a listing or source stands for, and the file with one entry set,
// its other lines and line ends as they were.
#include <gtest/gtest.h>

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

// A listing as a run writes it, one string a line.
const char* const kListing[] = {
    ".NOLIST",                                 // 0
    "#define     equ             .equ",        // 1
    ".LIST",                                   // 2
    "Label9 equ 09400h",                       // 3
    "",                                        // 4
    ".org        9327h",                       // 5
    "",                                        // 6
    " 9327   00        nop",                   // 7
    " 9328   1805      jr   Label1",           // 8
    "",                                        // 9
    "; the title",                             // 10
    "Str1:",                                   // 11
    " 932A             .db  \"Ash\", 00h",     // 12
    " 932E             .db  00h",              // 13
    "",                                        // 14
    "Label1:",                                 // 15
    "",                                        // 16
    "Label2:",                                 // 17
    " 932F   216F93    ld   hl, Str2",         // 18
    " 9332   C9        ret          ",         // 19
    " 9333   ",                                // 20
    "",                                        // 21
    " ; Disassembled by Kestrel",              // 22
    "",                                        // 23
    ".end",                                    // 24
    "end",                                     // 25
};

// The source the same run writes: its header has one more line.
const char* const kSource[] = {
    ".NOLIST",
    "#define     equ             .equ",
    ".LIST",
    "",
    "Label9 equ 09400h",
    "",
    ".org        9327h",  // 6
    "",
    "     nop",
    "     jr   Label1",
    "",
    "; the title",
    "Str1:",
    "     .db  \"Ash\", 00h",
    "     .db  00h",
    "",
    "Label1:",
    "",
    "Label2:",
    "     ld   hl, Str2",
    "     ret          ",
    "",
    "",
    " ; Disassembled by Kestrel",
    "",
    ".end",
    "end",
};

template <std::size_t N>
std::string joined(const char* const (&lines)[N], const char* end = "\r\n") {
    std::string text;
    for (const char* line : lines) (text += line) += end;
    return text;
}

struct LineCase {
    std::size_t line;  // in the listing
    std::optional<LineAddress> expected;
};

const LineCase kLineCases[] = {
    {0, std::nullopt},                        // header
    {3, std::nullopt},                        // an equate of the header
    {5, std::nullopt},                        // .org
    {6, std::nullopt},                        // blank
    {7, LineAddress{0x9327, 1, ""}},          // bytes from the byte column
    {8, LineAddress{0x9328, 2, ""}},
    {9, std::nullopt},                        // blank
    {10, LineAddress{0x932A, 4, ""}},         // a comment stands for the line under its label
    {11, LineAddress{0x932A, 4, "Str1"}},     // a data line's bytes run to the next address
    {12, LineAddress{0x932A, 4, ""}},
    {13, LineAddress{0x932E, 1, ""}},
    {15, LineAddress{0x932F, 3, "Label1"}},   // past the blank before the next label
    {17, LineAddress{0x932F, 3, "Label2"}},
    {19, LineAddress{0x9332, 1, ""}},
    {20, LineAddress{0x9333, 0, ""}},         // the end line holds no bytes
    {22, std::nullopt},                       // trailer
    {24, std::nullopt},
    {26, std::nullopt},                       // past the end
};

std::string described(const std::optional<LineAddress>& a) {
    if (!a) return "none";
    return std::to_string(a->address) + " " + std::to_string(a->bytes) + " '" + a->label + "'";
}

}  // namespace

TEST(SymbolFileEditTest, ListingLinesStandForTheirAddresses) {
    for (const char* end : {"\r\n", "\n"}) {
        const std::string listing = joined(kListing, end);
        for (const LineCase& c : kLineCases)
            EXPECT_EQ(described(listingLineAddress(listing, c.line)), described(c.expected)) << "line " << c.line;
    }
}

// A user's name for a place inside an instruction is defined right under
// the instruction's label: the label line still stands for the instruction.
TEST(SymbolFileEditTest, LabelAboveANameInsideItsLineStandsForTheLine) {
    const std::string listing = crlf({".org        9327h", "", "Label4:", "inside equ Label4+1", " 9327   213A93    ld   hl, Str1"});
    EXPECT_EQ(described(listingLineAddress(listing, 2)), described(LineAddress{0x9327, 3, "Label4"}));
    EXPECT_EQ(described(listingLineAddress(listing, 3)), "none");
}

TEST(SymbolFileEditTest, SourceLinesStandForTheirListingLines) {
    const std::string listing = joined(kListing), source = joined(kSource);
    // Line K of the listing is line K + 1 of the source after .org.
    for (const LineCase& c : kLineCases) {
        if (c.line <= 5 || c.line + 1 >= std::size(kSource)) continue;
        EXPECT_EQ(described(sourceLineAddress(source, listing, c.line + 1)), described(c.expected))
            << "line " << c.line;
    }
    EXPECT_EQ(sourceLineAddress(source, listing, 4), std::nullopt);  // the header's equate
    // A source that is not the listing's: its lines differ.
    std::string other = source;
    other.replace(other.find("     nop"), 8, "     halt");
    EXPECT_EQ(sourceLineAddress(other, listing, 8), std::nullopt);
    EXPECT_EQ(sourceLineAddress(source, "no listing\r\n", 8), std::nullopt);
}

TEST(SymbolFileEditTest, AddressesPastFFFFHaveMoreDigits) {
    const std::string listing = ".org        10009327h\r\n\r\n 10009327   C9        ret\r\n 10009328   \r\n";
    EXPECT_EQ(described(listingLineAddress(listing, 2)), described(LineAddress{0x10009327, 1, ""}));
}

// Every line of a real run's source stands for what its listing line does;
// the data the run found and wrote in the symbol file are its data lines,
// bytes and all.
TEST(SymbolFileEditTest, RealOutputsAgreeLineForLine) {
    TempDir dir;
    // ld hl,932Fh / call 932Eh / ret / ret / "HELLO",0 / 1,2,3
    const RunOutput run = runFile(dir, "game.83p", linkFile("83", bytes("212F93CD2E93C9C948454C4C4F00010203")));
    ASSERT_EQ(run.result.end, RunEnd::Done);
    const std::vector<std::string_view> source = splitLines(run.src), listing = splitLines(run.lst);
    // The listing's lines without its rows of bytes, which stand for the
    // data line they go on from.
    std::vector<std::size_t> lines;
    for (std::size_t k = 0; k < listing.size(); ++k) {
        if (!isByteRow(listing[k])) lines.push_back(k);
        else EXPECT_EQ(described(listingLineAddress(run.lst, k)), described(listingLineAddress(run.lst, lines.back())));
    }
    ASSERT_EQ(source.size(), lines.size() + 1);  // the source's header has a blank line more
    ASSERT_LT(lines.size(), listing.size());     // "HELLO", 0 goes on in a row
    for (std::size_t k = 1; k < source.size(); ++k)
        EXPECT_EQ(described(sourceLineAddress(run.src, run.lst, k)), described(listingLineAddress(run.lst, lines[k - 1])))
            << source[k];
    const std::string found = dir.read("game.sym");
    int dataLines = 0;
    for (std::size_t k = 0; k < listing.size(); ++k) {
        const auto at = listingLineAddress(run.lst, k);
        if (!at || listing[k].find(".db") == std::string_view::npos) continue;
        ++dataLines;
        const std::string count = " " + std::to_string(at->bytes) + " ; found";
        EXPECT_TRUE(found.find(addressText(at->address) + " string" + count) != std::string::npos ||
                    found.find(addressText(at->address) + " bytes" + count) != std::string::npos)
            << listing[k] << " in\n" << found;
    }
    EXPECT_EQ(dataLines, 2);
    EXPECT_EQ(described(sourceLineAddress(run.src, run.lst, source.size() - 1)), "none");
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
    {"not a name there", "9DEE name table\n", kCode, "9DEE name table\n9DEE code\n"},
    {"not a range elsewhere", "9DF0 bytes 2\n", kCode, "9DF0 bytes 2\n9DEE code\n"},
    {"not a found range", "9DEE bytes 8 ; found\n", kCode, "9DEE bytes 8 ; found\n9DEE code\n"},
    {"blank lines kept", "\r\n\r\n9DEE bytes 1\r\n\r\n", kCode, "\r\n\r\n9DEE code\r\n\r\n"},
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
}

TEST(SymbolFileEditTest, RenameRefusesANameGivenElsewhere) {
    std::string listing;
    for (const char* line : kListing) (listing += line) += "\r\n";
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
        EXPECT_EQ(renameProblem("", listing, nameEntry(0x932F, c.name), &equates), c.problem) << c.name;
        if (c.problem.starts_with("the include")) EXPECT_EQ(renameProblem("", "", nameEntry(0x932F, c.name), nullptr), "");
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
