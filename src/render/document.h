// The finished listing (.lst) and source (.z80): a header, the equates
// used, the origin, and every line with its labels above it.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "disasm/cross_references.h"
#include "disasm/listing.h"
#include "disasm/options.h"
#include "disasm/program_summary.h"
#include "link/calculator_models.h"
#include "render/dialect.h"

namespace kestrel {

// When the disassembly was made, as its trailer says.
struct Timestamp {
    std::time_t when = 0;
    bool utc = false;  // a fixed time (SOURCE_DATE_EPOCH) is written in UTC
};

// What a line of the listing or the source stands for: the program line
// it is, or the one it stands above (its labels and comments), with the
// bytes that line holds.
struct LinePlace {
    Address address = 0;
    std::uint32_t bytes = 0;  // 0 on the end line, which holds none
    std::string label;        // the label a "name:" line defines; "" on other lines
    bool operator==(const LinePlace&) const = default;
};

// For each line of a text, counted from 0 as splitLines counts them, what
// it stands for: nothing for the header, blank lines, definitions and the
// trailer.
using LineMap = std::vector<std::optional<LinePlace>>;

// A name the outputs define as a value, on a line of its own: an include
// file's name, a label outside the program, a name inside a line.
struct DefinedName {
    std::string name;
    std::string line;  // the line as written: "Label9 equ 09400h"
    bool operator==(const DefinedName&) const = default;
};

// What the lines of the outputs stand for, made with their text, so that
// nothing reads it back.
struct DocumentMap {
    LineMap listing;
    LineMap source;
    std::vector<DefinedName> definitions;
    CrossReferences references;  // what the comments above the labels say
};

struct Document {
    std::string listing;
    std::string source;
    DocumentMap map;  // empty unless the form asks for it
};

// How the outputs are written, and what the program is.
struct SourceForm {
    DataFormat format = DataFormat::Hex;
    SourceSyntax syntax = SourceSyntax::Tasm;
    // The tokens that mark the program as assembly in its calculator file
    // (a TI-83 Plus or TI-84 Plus CE program's); none: it has none.
    std::optional<AssemblyTokens> assemblyTokens;
    std::string includeName;  // the include file the system names come from; "": none
    bool lineMap = false;     // the document says what each line stands for (Document::map)
    const ProgramSummary* summary = nullptr;  // the listing opens with it; null: no summary
    // The comments that say where each label is used stand in the source
    // too, not only in the listing.
    bool sourceReferences = false;
    // The page of a Flash application the listing is, named above its origin.
    std::optional<int> flashPage = std::nullopt;
};

Document renderDocument(const Listing& listing, const SourceForm& form, const Timestamp& stamp);

// The same in any dialect; the form's syntax is not read.
Document renderDocument(const Listing& listing, const SourceForm& form, const Dialect& dialect, const Timestamp& stamp);

}  // namespace kestrel
