// The edits the viewer makes to a program's symbol file: what a line of the
// finished listing or source stands for, and the file with one entry set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/address.h"

namespace kestrel {

// What a line of a listing or source stands for: the program line it is,
// or the one it stands above, with the bytes that line holds.
struct LineAddress {
    Address address = 0;
    std::uint32_t bytes = 0;  // 0 on the end line, which holds none
    std::string label;        // the name a "name:" line defines; "" on other lines
    bool operator==(const LineAddress&) const = default;
};

// Line `line` (counted from 0 as splitLines counts) of a listing. A line
// with an address column stands for that address; a label or comment line
// for the next line with one. Header, blank and trailer lines stand for none.
std::optional<LineAddress> listingLineAddress(std::string_view listing, std::size_t line);

// Line `line` of a source, through the listing the same run wrote: after
// their ".org" lines both have the same lines.
std::optional<LineAddress> sourceLineAddress(std::string_view source, std::string_view listing, std::size_t line);

// One line of the symbol file, as the viewer sets it.
struct SymbolEntry {
    enum class Kind { Name, Range };
    Kind kind = Kind::Name;
    Address address = 0;
    std::string value;  // the name, or the range: "bytes 8"

    // The line without its end: "9E15 name drawPlayer", "9DEE bytes 8".
    std::string text() const;
};

enum class LineMark { Code, Bytes, Words, String };

// "ADDRESS name NAME", the name without blanks around it.
SymbolEntry nameEntry(Address address, std::string_view name);
// The range a mark makes of the line: "code", "bytes N" with N the bytes
// the line holds, "words N" with half as many (at least one), "string".
SymbolEntry markEntry(const LineAddress& line, LineMark mark);

// The symbol file's text with the entry set: it replaces the user's line of
// its kind (a name, or any range) at its address, else it is added at the
// end. Lines a run wrote ("; found") are left for the next run to replace.
// The file's line ends are kept; a new file is the entry alone, with CR LF.
std::string withEntry(std::string_view file, const SymbolEntry& entry);

// "", or why the file cannot take the entry: a name's problem, as reading
// the file with the entry set would report it.
std::string entryProblem(std::string_view file, const SymbolEntry& entry);

// Sets the entry in the symbol file at path, new or not, and puts the file
// in place whole: "" when it is written, else why not (a link at the path
// is not read: "cannot read PATH: it is a link").
std::string writeSymbolEntry(const std::string& path, const SymbolEntry& entry);

}  // namespace kestrel
