// One program byte that is not part of an instruction, written as an item of
// a ".db" line, with printable bytes gathered into quoted strings.
#pragma once

#include "engine/pass_context.h"

namespace kestrel {

void dataStep(PassContext& c);

// True when the byte prints as a character inside a string. The double quote
// and the backslash never do: TASM reads the backslash as an escape.
bool printableByte(int v);

}  // namespace kestrel
