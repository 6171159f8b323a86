// What the analysis decided for the program's bytes, before any line is
// made: a span for each piece of code or data, typed as what it is (an
// instruction, a data line of its kind, a header field, a system call's or
// a table's word), with the names chosen for it; the labels and equates
// named; the symbol file's comments; and what the walk found on the way.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "disasm/address_set.h"
#include "disasm/code_trace.h"
#include "disasm/listing.h"

namespace kestrel {

// Where a walk found data loaded and code jumped to.
struct Targets {
    AddressSet data;
    AddressSet code;
};

// What one walk hands the next: the references it found and, with Trace
// Code or a code range, the trace it made after the shell header.
struct Findings {
    Targets targets;
    std::optional<CodeMap> trace;
};

// A span of the program's bytes and what it was decided to be.
using Piece = std::variant<InstructionLine, UndocumentedLine, DataLine, SystemCallLine, JumpTableLine, HeaderLine>;

struct AddressMap {
    std::vector<Piece> pieces;  // in the bytes' order, one after another
    SymbolTable symbols;        // labels in the order they were made: their numbers follow it
    std::map<Address, std::vector<std::string>> comments;  // the symbol file's, above their addresses
    Findings findings;
    // The last data line is a line of numbers the walk left open: an empty
    // line follows it.
    bool endsInOpenNumbers = false;
};

}  // namespace kestrel
