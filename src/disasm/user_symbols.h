// The user's own names, comments, equates and ranges for a program, read
// from its symbol file (NAME.sym): one entry a line, ";" comments.
//
//   9E15 name drawPlayer          a label's name
//   9E15 comment draws the ship   a comment line above that address
//   9DEE code                     instructions from here
//   9DEE bytes 8                  8 bytes as .db
//   9DEE words 4                  4 words as .dw numbers
//   9DEE pointers 4               4 words as .dw names of addresses
//   9DAB string                   a string, up to the first unprintable byte
//   9DEE sprite 24 16             24 bytes as rows of a 16-pixel picture, in binary
//   8478 equ myVariable           a name for a system address
//
// Lines ending in the comment "; found" are the ones Kestrel wrote from
// what a run found: they are read by no run and replaced by the next.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/address.h"
#include "disasm/equate_table.h"

namespace kestrel {

enum class RangeKind { Code, Bytes, Words, Pointers, String, Sprite };

// The widths, in pixels, a picture's rows may have: sprites of one or two
// bytes a row, and the screen's 96 (12 bytes). The first is a sprite's
// when its entry gives none.
inline constexpr std::array<std::uint32_t, 3> kPictureWidths = {8, 16, 96};

struct UserRange {
    Address start = 0;
    RangeKind kind = RangeKind::Code;
    std::uint32_t count = 0;  // bytes, words or pointers; 0 for code and an open string
    int line = 0;             // where the symbol file says it, for messages
    std::uint32_t width = 0;  // a sprite's rows, in pixels (one of kPictureWidths)
};

// How many bytes a range covers from its start; 0 when it is open-ended
// (code, a string without a count).
Address rangeBytes(const UserRange& range);

// A line of the symbol file that could not be used, and why.
struct SymbolFileProblem {
    int line = 0;
    std::string reason;
};

// A name or a comment, and the line of the symbol file that gives it.
struct UserText {
    std::string text;
    int line = 0;
    bool operator==(const UserText&) const = default;
};

struct UserSymbols {
    std::map<Address, UserText> names;
    std::map<Address, std::vector<UserText>> comments;  // in the file's order
    std::vector<UserRange> ranges;                       // by start address
    std::map<std::uint16_t, UserText> equates;
    std::vector<SymbolFileProblem> problems;  // lines that were skipped

    bool empty() const { return names.empty() && comments.empty() && ranges.empty() && equates.empty(); }
};

// The marker of the lines Kestrel writes.
inline constexpr std::string_view kFoundMarker = "; found";

// A name as assemblers compare names: in either case.
std::string nameKey(std::string_view name);

// "" when the word can be a label or equate name in the source, or why not:
// letters (ASCII), digits and _, at most 32, no register's name, no word
// the assemblers or the outputs' header keep (END, equ, org...), neither
// Description nor Icon.
std::string symbolNameProblem(std::string_view name);

// Reads a symbol file's text; bad lines are skipped and named in problems.
UserSymbols parseUserSymbols(std::string_view text);

// Fits the entries to a program of size bytes at origin, naming in problems
// what it changes: a name outside the program becomes an equate, a comment
// or range outside it is skipped, and a name the include file gives another
// address stays the user's (the include file's is not used for it).
void fitUserSymbols(UserSymbols& symbols, Address origin, std::size_t size, const EquateTable* equates);

// Whether the include file gives the name to another address than value:
// a user's name or equate so called would take the place of its own.
bool includeNamesElsewhere(const EquateTable& equates, std::string_view name, Address value);

// Whether a symbol file's line is one a run wrote: exactly as Kestrel writes
// them, "9E1C name Label2 ; found" (a numbered label's name), or bytes,
// string or pointers with their count, in Kestrel's digits and blanks. Any
// other line, one of the user's that ends in "; found" too, is the user's.
bool isFoundLine(std::string_view line);

// The user's lines of a symbol file, exactly as they were, without the
// lines a run wrote (isFoundLine) and without their line ends.
std::vector<std::string_view> userLinesOf(std::string_view text);

}  // namespace kestrel
