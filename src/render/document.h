// The finished listing (.lst) and source (.z80): a header, the equates
// used, the origin, and every line with its labels above it.
#pragma once

#include <ctime>
#include <string>

#include "disasm/listing.h"
#include "disasm/options.h"
#include "render/dialect.h"

namespace kestrel {

// When the disassembly was made, as its trailer says.
struct Timestamp {
    std::time_t when = 0;
    bool utc = false;  // a fixed time (SOURCE_DATE_EPOCH) is written in UTC
};

struct Document {
    std::string listing;
    std::string source;
};

// How the outputs are written, and what the program is.
struct SourceForm {
    DataFormat format = DataFormat::Hex;
    SourceSyntax syntax = SourceSyntax::Tasm;
    // A TI-83 Plus program: its calculator file starts with the tokens that
    // mark it as assembly.
    bool plusProgram = false;
    std::string includeName;  // the include file the system names come from; "": none
};

Document renderDocument(const Listing& listing, const SourceForm& form, const Timestamp& stamp);

// The same in any dialect; the form's syntax is not read.
Document renderDocument(const Listing& listing, const SourceForm& form, const Dialect& dialect, const Timestamp& stamp);

}  // namespace kestrel
