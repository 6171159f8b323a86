// The load origin: the origin box's hexadecimal text as an address.
#pragma once

#include "state/state.h"

namespace kestrel {

// Sets Origin and PC from OrgText.
void getpc(State& state);

// True when OrgText can be taken as an origin: at most eight hexadecimal
// digits once blanks are ignored.
bool originTextUsable(const std::string& text);

}  // namespace kestrel
