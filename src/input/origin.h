// The load origin: the origin box's hexadecimal text as an address.
#pragma once

#include <string>

#include "state/state.h"

namespace kestrel {

// Sets Origin and PC from OrgText.
void getpc(State& state);

// Why OrgText cannot be taken as an origin, or the empty text when it can:
// it must be at most eight hexadecimal digits once blanks are ignored, with
// TASM's "h" allowed after them.
// Every other character is refused rather than read as the end of the number.
std::string originProblem(const std::string& text);

}  // namespace kestrel
