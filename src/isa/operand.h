// What an instruction's operand is: its role, and how many bits it holds.
#pragma once

#include <cstdint>

namespace kestrel {

enum class OperandRole : std::uint8_t {
    None,
    Target,        // where a jump, branch or call goes
    Load,          // an address read from: ld a,(nn)
    Store,         // an address written to: ld (nn),hl
    Immediate,     // a number: ld hl,nn, cp n
    Port,          // an input or output port: in a,(n)
    Displacement,  // an index register's signed offset: (ix+d)
};

// The bits an operand holds; a 16-bit one holds 24 in the eZ80's ADL mode.
enum class Width : std::uint8_t { None = 0, Byte = 8, Word = 16, Long = 24 };

struct Operand {
    std::uint32_t value = 0;  // a target as an address, a displacement as stored
    Width width = Width::None;
    OperandRole role = OperandRole::None;

    bool operator==(const Operand&) const = default;
};

// How wide an instruction set's addresses and word operands are: 16 bits,
// or 24 in the eZ80's ADL mode. A suffix prefix sets the width of the one
// instruction after it.
enum class Mode : std::uint8_t { Z80, Adl };

}  // namespace kestrel
