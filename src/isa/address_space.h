// The addresses the instruction set reaches.
#pragma once

#include "base/address.h"
#include "isa/operand.h"

namespace kestrel {

// How many addresses the processor reaches in the mode: the Z80 64 KiB,
// 0000 to FFFF, so a program's last byte lies at FFFF at the most; the
// eZ80's ADL mode 16 MiB, addresses of 24 bits.
constexpr Address addressSpace(Mode mode) { return mode == Mode::Adl ? 0x1000000 : 0x10000; }

// The bytes an address takes in memory in the mode: 2, or 3 in the ADL mode.
constexpr int addressBytes(Mode mode) { return mode == Mode::Adl ? 3 : 2; }

}  // namespace kestrel
