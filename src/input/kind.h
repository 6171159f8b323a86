// Kind detection: which calculator a link file is for, whether it carries
// the TI-83 Plus variable header, and which shell the program is written for.
#pragma once

#include "run/host.h"
#include "state/state.h"

namespace kestrel {

// Reads InputDir + InputName at fixed offsets and sets CalcSig, SigTail,
// PlusHeader, ShellKind and CalcName. For the kinds that propose an origin it
// rewrites OrgText (and tells the host); for a recognised calculator it puts
// the file information on the status line ("TI-83+ Program      ION File").
void checkcalc(State& state, Host& host);

}  // namespace kestrel
