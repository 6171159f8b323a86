// The label pass: puts the assembler header, the equates and the origin at
// the top of the listing and the source, a label line before every labelled
// line, replaces the passes' files with the finished ones and removes the
// work files.
#pragma once

#include "run/host.h"
#include "state/state.h"

namespace kestrel {

void putinlabels(State& s, Host& host);

// The run's work files: temp.dat, temp1.dat, temp2.dat, labels.dat and
// equates.dat. Removing a missing one is no failure.
void removeWorkFiles(const State& s);

}  // namespace kestrel
