// Squished programs: raw machine code instead of hexadecimal text.
#pragma once

#include "run/host.h"
#include "state/state.h"

namespace kestrel {

// Sets Squished from the byte at offset 72 of the selected file.
void checksquish(State& state);

// Turns the raw bytes in temp.dat into hexadecimal text, writing the text to
// the unsquished file too; keeps that file only when Save is on.
void unsquish(State& state, Host& host);

}  // namespace kestrel
