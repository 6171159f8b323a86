// A program address.
#pragma once

#include <cstdint>

namespace kestrel {

// Wider than the Z80's 16 bits: a typed origin may place a program past
// FFFF, and its addresses then count on instead of wrapping.
using Address = std::int64_t;

}  // namespace kestrel
