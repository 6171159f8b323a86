// What a row's instruction does, read from its template: where it sends
// execution, and what its operand is.
#pragma once

#include <string>

#include "isa/instruction_table.h"

namespace kestrel {

// Fills in the row's flow, operand role and width, restart address, index
// register, bit number and suffix from its text, slot and length. Returns
// why the row is none ("" when it is one).
std::string addMeaning(InstructionRow& r);

}  // namespace kestrel
