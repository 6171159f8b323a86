// The addresses the instruction set reaches.
#pragma once

#include "base/address.h"
#include "isa/operand.h"

namespace kestrel {

// How many addresses the processor reaches in the mode: the Z80 64 KiB,
// 0000 to FFFF, so a program's last byte lies at FFFF at the most; the
// eZ80's ADL mode 16 MiB, addresses of 24 bits.
constexpr Address addressSpace(Mode mode) { return mode == Mode::Adl ? 0x1000000 : 0x10000; }

}  // namespace kestrel
