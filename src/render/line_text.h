// The text of each typed line: its listing line and its source line.
#pragma once

#include <string>

#include "disasm/listing.h"
#include "disasm/options.h"

namespace kestrel {

struct LineText {
    std::string listing;
    std::string source;
};

// The name a reference stands for: Label7, Str3, Description, Icon, or an
// include file's name, with what is added to it (plotSScreen+1).
std::string nameText(const SymbolTable& symbols, const NameRef& name);
std::string labelName(const Label& label);

// Appends the line's listing text and source text, without line ends.
void appendLineText(const Line& line, const Listing& listing, DataFormat format, std::string& listingText,
                    std::string& sourceText);
LineText lineText(const Line& line, const Listing& listing, DataFormat format);

}  // namespace kestrel
