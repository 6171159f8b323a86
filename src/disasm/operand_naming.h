// Which names a 16-bit operand may be written with, by what it is to the
// program: an address it reads or writes, an address it points with, or a
// plain number.
#pragma once

#include "isa/instruction.h"

namespace kestrel {

// jp nn and call nn: the word is the address of code.
inline bool jumpsToWord(const InstructionRow& row) { return row.role == OperandRole::Target && !row.relative; }

// ld with a word: an address (or a number) loaded, read or written.
inline bool loadsWord(const InstructionRow& row) {
    return row.width == Width::Word &&
           (row.role == OperandRole::Load || row.role == OperandRole::Store || row.role == OperandRole::Immediate);
}

struct OperandNaming {
    bool exact = false;  // a name the include file or the user gives the value
    bool area = false;   // an area's name plus an offset (plotSScreen+0C0h)
};

// A jump or call target has exact names only: code is entered at names of
// its own. An address in parentheses (ld (nn),a, ld hl,(nn)) is memory:
// any name. An immediate (ld rr,nn) is a number from FF00h on, where it
// reads as -256 to -1, the offsets programs add (ld de,-28); one loaded into
// bc, which counts and holds pairs of bytes, has exact names only; one
// loaded into hl, de, ix, iy or sp may point into an area, as ld hl,
// plotSScreen+0C0h does.
OperandNaming operandNaming(const Instruction& insn);

}  // namespace kestrel
