// The addresses the instruction set reaches.
#pragma once

#include "base/address.h"

namespace kestrel {

// The Z80 addresses 64 KiB, 0000 to FFFF: a program's last byte lies at
// FFFF at the most.
inline constexpr Address kAddressSpace = 0x10000;

}  // namespace kestrel
