// One disassembly pass: walks the program text in temp.dat from the origin to
// its end and writes the listing, the source, labels.dat and equates.dat.
#pragma once

#include "engine/equate_source.h"
#include "engine/opcode_table.h"
#include "run/host.h"
#include "state/state.h"

namespace kestrel {

// The folder the listing, the source and the unsquished text are written to.
std::string outputFolder(const State& s);

void dis(State& s, Host& host, const OpcodeIndex& table, EquateSource& equates);

}  // namespace kestrel
