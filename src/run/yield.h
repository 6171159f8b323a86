// The turn a long loop gives the window: every iteration, or with High Speed
// on every 100th.
#pragma once

#include "run/host.h"
#include "state/state.h"

namespace kestrel {

void yieldStep(State& s, Host& host);

}  // namespace kestrel
