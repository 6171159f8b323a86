// Where an instruction sends execution, for Trace Code.
#pragma once

#include "base/address.h"
#include "isa/instruction.h"

namespace kestrel {

enum class Flow {
    Next,    // on to the next instruction
    Jump,    // to its target only
    Branch,  // to its target, or on (a condition, djnz)
    Call,    // to its target, and on when that returns (rst too)
    End,     // elsewhere: a return, or a jump through a register
};

Flow flowOf(const Instruction& insn);

// Where a jump, branch or call goes.
Address targetOf(const Instruction& insn);

// jp (hl), jp (ix), jp (iy).
bool jumpsThroughRegister(const Instruction& insn);

}  // namespace kestrel
