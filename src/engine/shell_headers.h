// Shell headers: the fixed words a calculator shell reads at the start of a
// program are written as commented header lines, with their pointers named.
#pragma once

#include "engine/pass_context.h"

namespace kestrel {

// Runs before the main loop of every pass. It may read the first program
// bytes, advance PC, hand bytes back through the window, or start the
// program text over (TI-82).
void shellHeader(PassContext& c);

}  // namespace kestrel
