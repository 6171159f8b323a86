// Header stripping: the program body of the link file, less its header and
// its kept tail bytes, copied into temp.dat.
#pragma once

#include "run/host.h"
#include "state/state.h"

namespace kestrel {

void stripheader(State& s, Host& host);

}  // namespace kestrel
