// The texts of the progress display and the run clock, computed from the
// run state so that any front end shows the same lines.
#pragma once

#include <string>

#include "state/state.h"

namespace kestrel {

// Status line of a progress tick: "PC Address = 9D95h".
std::string progressStatusText(const State& state);

// Progress line of a progress tick: " 37 % Done", followed by
// "      Pass 1" while Find Data is exactly on. A program without bytes
// shows 0 %.
std::string progressLineText(const State& state);

// Clock reset at the start of a run.
void resetClock(State& state);

// One clock tick: a second more, carried into the minutes at 60.
void clockTick(State& state);

// "Time: 0:07"; the minutes are never padded and never roll into hours.
std::string clockText(const State& state);

}  // namespace kestrel
