// The edits the viewer makes to a program's symbol file: the entry a line
// of the finished listing or source makes, and the file with it set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/address.h"
#include "disasm/equate_table.h"
#include "render/document.h"

namespace kestrel {

// One line of the symbol file, as the viewer sets it.
struct SymbolEntry {
    enum class Kind { Name, Range, Comment };
    Kind kind = Kind::Name;
    Address address = 0;
    std::string value;  // the name, the range ("bytes 8") or the comment's text

    // The line without its end: "9E15 name drawPlayer", "9DEE bytes 8",
    // "9E15 comment draws the ship".
    std::string text() const;
};

enum class LineMark { Code, Bytes, Words, String };

// "ADDRESS name NAME", the name without blanks around it.
SymbolEntry nameEntry(Address address, std::string_view name);
// "ADDRESS comment TEXT", the text without blanks around it.
SymbolEntry commentEntry(Address address, std::string_view text);
// The range a mark makes of the line: "code", "bytes N" with N the bytes
// the line holds, "words N" with half as many (at least one), "string".
SymbolEntry markEntry(const LinePlace& line, LineMark mark);
// "sprite N W": the bytes the line holds as rows of a picture W pixels wide
// (one of kPictureWidths).
SymbolEntry spriteEntry(const LinePlace& line, std::uint32_t width);

// The symbol file's text with the entry set: it replaces the user's line of
// its kind (a name, or any range) at its address, else it is added at the
// end (a comment is always added: an address may have several). Lines a run wrote ("; found") are left for the next run to replace.
// The file's line ends are kept; a new file is the entry alone, with CR LF.
std::string withEntry(std::string_view file, const SymbolEntry& entry);

// "", or why the file cannot take the entry: a name's or a comment's
// problem, as reading the file with the entry set would report it.
std::string entryProblem(std::string_view file, const SymbolEntry& entry);

// "", or why Rename may not give the entry's name to its address: the file
// cannot take it (entryProblem), the include file gives the name to another
// address, or the outputs of the last run define the name as a value or
// give it to another line (a generated one like Label2 too: taking it
// would renumber the others).
std::string renameProblem(std::string_view file, const DocumentMap& outputs, const SymbolEntry& entry,
                          const EquateTable* equates);

// Sets the entry in the symbol file at path, new or not, and puts the file
// in place whole: "" when it is written, else why not (a link at the path
// is not read: "cannot read PATH: it is a link").
std::string writeSymbolEntry(const std::string& path, const SymbolEntry& entry);

// Puts the text in place as the symbol file at path, whole (Undo's write of
// the text an entry replaced): "" when it is written, else why not.
std::string writeSymbolText(const std::string& path, const std::string& text);

}  // namespace kestrel
