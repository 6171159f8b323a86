// Hex-text programs: the machine code written as pairs of upper-case
// hexadecimal digits. A file that only starts like one (a TI-BASIC program
// whose first token is a digit, a damaged download) is refused before the
// passes would print its other bytes as numbers.
#pragma once

#include "state/state.h"

namespace kestrel {

// Reads temp.dat of a hex-text program (Squished off) and throws
// InputRefused naming the input file when it holds anything but pairs of
// the digits 0-9 and A-F.
void checkhextext(const State& state);

}  // namespace kestrel
