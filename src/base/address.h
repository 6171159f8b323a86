// A program address.
#pragma once

#include <cstdint>

namespace kestrel {

// Wider than the Z80's 16 bits: the address after a program that ends at
// FFFF, and an address plus an offset, count on instead of wrapping.
using Address = std::int64_t;

}  // namespace kestrel
