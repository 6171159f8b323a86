// The listing's typed lines, made from the address map the analysis
// decided: nothing is decided here any more.
#pragma once

#include "disasm/address_map.h"
#include "disasm/disassembler.h"

namespace kestrel {

// A line for each piece of the map, in its order; a TI-82 shell's comment
// above them and the end line below. With Labels off, no line is written
// with a label: the analysis made them all the same, to find code and data
// and to part data lines.
Listing emitListing(AddressMap map, const DisassemblyInput& input);

}  // namespace kestrel
