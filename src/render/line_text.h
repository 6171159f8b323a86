// The text of each typed line: its listing line and its source line.
#pragma once

#include <string>
#include <vector>

#include "disasm/listing.h"
#include "disasm/options.h"
#include "render/dialect.h"

namespace kestrel {

// The name a reference stands for: Label7, Str3, Description, Icon, or an
// include file's name, with what is added to it (plotSScreen+1).
std::string nameText(const SymbolTable& symbols, const NameRef& name, const NumberStyle& numbers);
std::string labelName(const Label& label);

// The labels by address; those of one address in the order they were made.
std::vector<const Label*> labelsByAddress(const SymbolTable& symbols);

// How lines are written: the data format and the assembler's words.
struct LineStyle {
    DataFormat format = DataFormat::Hex;
    const Dialect& dialect;
};

// Appends the line's listing text and source text, without line ends.
void appendLineText(const Line& line, const Listing& listing, const LineStyle& style, std::string& listingText,
                    std::string& sourceText);

// Appends a system call and its word as one macro line (bcall(_name),
// bjump(_name)) when the dialect has the macro for that call; false when it
// has none.
bool appendSystemCallMacro(const InstructionLine& call, const SystemCallLine& word, const Listing& listing,
                           const Dialect& dialect, std::string& listingText, std::string& sourceText);

}  // namespace kestrel
