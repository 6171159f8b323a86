// Where an instruction sends execution.
#pragma once

#include <cstdint>

namespace kestrel {

enum class Flow : std::uint8_t {
    Next,          // on to the next instruction; a conditional return too, as where it returns is no place of its own
    Jump,          // to its target only
    Branch,        // to its target, or on (a condition, djnz)
    Call,          // to its target, and on when that returns
    Return,        // back to whoever called
    IndirectJump,  // to an address in a register: jp (hl)
    Restart,       // a call of a fixed low address, the row's own (rst)
};

}  // namespace kestrel
