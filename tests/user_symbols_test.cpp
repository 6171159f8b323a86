// Reading the user's symbol file: each kind of entry, the lines a run wrote,
// and bad lines named by their number and skipped.
#include <gtest/gtest.h>

#include "disasm/user_symbols.h"

using namespace kestrel;

namespace {

// Flattens the problems into one "line: reason" row each, so a test compares all of them, and
// their order, in one string. No problems gives the empty string.
std::string problemsText(const UserSymbols& s) {
    std::string out;
    for (const SymbolFileProblem& p : s.problems) out += std::to_string(p.line) + ": " + p.reason + "\n";
    return out;
}

}  // namespace

TEST(UserSymbols, ReadsEveryKindOfEntry) {
    const UserSymbols s = parseUserSymbols(
        "; my notes on the game\r\n"
        "9E15 name drawPlayer\r\n"
        "9E15 comment draws the ship at (x,y); uses hl\r"
        "9e15h comment second line\n"
        "\n"
        "9DEE  bytes\t8   ; the sprite\n"
        "9DF6 words 4\n"
        "9DFE pointers 3\n"
        "9DAB string\n"
        "9DB0 string 5\n"
        "9E04 code\n"
        "8478 equ myVariable\n"
        "9327 name Label1 ; found\n"
        "9330 bytes 3 ; found");
    EXPECT_EQ(problemsText(s), "");
    EXPECT_EQ(s.names, (std::map<Address, UserText>{{0x9E15, {"drawPlayer", 2}}}));
    // Two comments at one address are kept in file order, and each runs to the line's end, keeping
    // its own semicolon and parentheses.
    EXPECT_EQ(s.comments.at(0x9E15), (std::vector<UserText>{{"draws the ship at (x,y); uses hl", 3}, {"second line", 4}}));
    EXPECT_EQ(s.equates, (std::map<std::uint16_t, UserText>{{0x8478, {"myVariable", 12}}}));
    std::vector<std::tuple<Address, RangeKind, std::uint32_t, int>> ranges;
    for (const UserRange& r : s.ranges) ranges.emplace_back(r.start, r.kind, r.count, r.line);
    EXPECT_EQ(ranges, (std::vector<std::tuple<Address, RangeKind, std::uint32_t, int>>{
                          {0x9DAB, RangeKind::String, 0, 9},
                          {0x9DB0, RangeKind::String, 5, 10},
                          {0x9DEE, RangeKind::Bytes, 8, 6},
                          {0x9DF6, RangeKind::Words, 4, 7},
                          {0x9DFE, RangeKind::Pointers, 3, 8},
                          {0x9E04, RangeKind::Code, 0, 11},
                      }));
}

// A sprite's width is given after its count, or is 8.
TEST(UserSymbols, SpritesKeepTheirWidth) {
    // "Sprite" parses like "sprite", and the ; comment after a width is dropped.
    const UserSymbols s = parseUserSymbols("9E20 sprite 8\n9E28 Sprite 24 16\n9E40 sprite 12 96 ; a row of the screen\n");
    EXPECT_EQ(problemsText(s), "");
    std::vector<std::tuple<Address, RangeKind, std::uint32_t, std::uint32_t>> sprites;
    for (const UserRange& r : s.ranges) sprites.emplace_back(r.start, r.kind, r.count, r.width);
    // The first entry has no width, and 8 is kept for it.
    EXPECT_EQ(sprites, (std::vector<std::tuple<Address, RangeKind, std::uint32_t, std::uint32_t>>{
                           {0x9E20, RangeKind::Sprite, 8, 8},
                           {0x9E28, RangeKind::Sprite, 24, 16},
                           {0x9E40, RangeKind::Sprite, 12, 96},
                       }));
}

TEST(UserSymbols, BadLinesAreNamedAndSkipped) {
    // Each reason is the parser's exact text, with the offending token after the colon where there
    // is one.
    const struct {
        std::string line;
        std::string reason;
    } cases[] = {
        {"zz name foo", "not an address: zz"},
        {"123456789 name foo", "not an address: 123456789"},
        {"9E15", "an entry is missing after the address"},
        {"9E15 label foo", "unknown entry: label"},
        {"9E15 name", "a name is missing"},
        {"9E15 name 1st", "a name begins with a letter or _: 1st"},
        {"9E15 name my-name", "a name holds only letters, digits and _: my-name"},
        {"9E15 name two words", "one name only: words"},
        {"9E15 name HL", "a register's name: HL"},
        {"9E15 comment", "the comment is empty"},
        {"9E15 bytes", "bytes needs a count"},
        {"9E15 words 0", "not a count from 1 to 999999: 0"},
        {"9E15 pointers x", "not a count from 1 to 999999: x"},
        {"9E15 code 4", "code takes no count"},
        {"9E15 bytes 4 5", "more than a count: 5"},
        {"9E15 sprite", "sprite needs a count"},
        {"9E15 sprite 8 24", "a sprite's width is one of 8, 16, 96 pixels: 24"},
        {"9E15 sprite 8 wide", "a sprite's width is one of 8, 16, 96 pixels: wide"},
        {"9E15 sprite 8 16 2", "more than a count: 2"},
        {"12345 equ big", "an equate's value has at most four digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const UserSymbols s = parseUserSymbols("9000 name fine\n" + c.line + "\n9001 name alsoFine\n");
        EXPECT_EQ(problemsText(s), "2: " + c.reason + "\n");
        EXPECT_EQ(s.names.size(), 2u);
    }
}

// Two entries that cannot both hold: the first one stays.
TEST(UserSymbols, ConflictsKeepTheFirstEntry) {
    // The same address named twice and the same name in another case both clash. Bytes 4 at 9100
    // covers 9100 to 9103, so the string at 9102 overlaps it, while words 1 at 9104 starts just
    // past it.
    const UserSymbols s = parseUserSymbols(
        "9000 name start\n"
        "9000 name begin\n"
        "9010 name Start\n"
        "8000 equ start2\n"
        "8000 equ other\n"
        "9100 bytes 4\n"
        "9102 string\n"
        "9104 words 1\n");
    EXPECT_EQ(problemsText(s),
              "2: the address already has a name: start\n"
              "3: the name Start is already given\n"
              "5: the value already has a name: start2\n"
              "7: the range overlaps the one on line 6\n");
    EXPECT_EQ(s.names.at(0x9000).text, "start");
    EXPECT_EQ(s.ranges.size(), 2u);
}

TEST(UserSymbols, AByteOrderMarkIsNoPartOfTheFirstLine) {
    // The UTF-8 byte order mark is stripped, so the first address still reads as 9E15.
    const UserSymbols s = parseUserSymbols("\xEF\xBB\xBF" "9E15 name drawPlayer\r\n");
    EXPECT_EQ(problemsText(s), "");
    EXPECT_EQ(s.names.at(0x9E15).text, "drawPlayer");
}

TEST(UserSymbols, UserLinesKeepTheirTextAndOrder) {
    const std::string text = "; notes\r\n9E15 name drawPlayer  ; mine\r\n9327 name Label1 ; found\r\n\r\n9000 bytes 2\r\n";
    // The user's lines come back verbatim, with inner spacing and blank lines kept and line
    // endings removed. The run's "; found" line is left out, and the final CRLF adds no empty
    // entry.
    EXPECT_EQ(userLinesOf(text),
              (std::vector<std::string_view>{"; notes", "9E15 name drawPlayer  ; mine", "", "9000 bytes 2"}));
}

// Only a line exactly as a run writes it is the run's: a line of the user's
// that merely ends in "; found" stays.
TEST(UserSymbols, FoundLinesAreThoseKestrelWrites) {
    // The accepted lines share one exact form: an uppercase address (five digits allowed), single
    // spaces, a run-style name or a count, then " ; found".
    for (const char* line : {"9327 name Label1 ; found", "9E3A string 30 ; found", "10000 bytes 2 ; found",
                             "9D95 pointers 4 ; found", "9D95 name Str12 ; found"})
        EXPECT_TRUE(isFoundLine(line)) << line;
    // Each rejected line breaks one detail: a user-chosen name, a trailing, doubled or leading
    // space, a zero-padded label number or address, lowercase hex, no space before the semicolon,
    // the comment kind, text after "found", or no entry at all.
    for (const char* line : {"9D95 name start ; found", "; the key I found ; found", "9327 name Label1 ; found ",
                             "9327  name Label1 ; found", "9327 name Label01 ; found", "9e3a string 30 ; found",
                             "09E3A bytes 2 ; found", "9327 name Label1; found", "9327 comment x ; found",
                             "9327 bytes 2 ; found it", " 9327 bytes 2 ; found", "; found"})
        EXPECT_FALSE(isFoundLine(line)) << line;
}
