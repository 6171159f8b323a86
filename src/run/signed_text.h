// The number text of a value: its decimal digits with one character in
// front for the sign, a minus or a blank (-1 gives "-1", 0 gives " 0").
#pragma once

#include <string>

namespace kestrel {

std::string numberText(long long value);

}  // namespace kestrel
