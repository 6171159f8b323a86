#include "disasm/code_flow.h"

namespace kestrel {

Flow flowOf(const Instruction& insn) {
    const std::uint8_t op = insn.bytes[0];
    switch (op) {
    case 0xC3:  // jp
    case 0x18:  // jr
        return Flow::Jump;
    case 0x10:  // djnz
    case 0x20:  // jr nz, z, nc, c
    case 0x28:
    case 0x30:
    case 0x38:
        return Flow::Branch;
    case 0xCD:
        return Flow::Call;
    case 0xC9:  // ret
    case 0xE9:  // jp (hl)
        return Flow::End;
    case 0xED:  // retn, reti and their mirrors
        return (insn.bytes[1] & 0xC7) == 0x45 ? Flow::End : Flow::Next;
    case 0xDD:  // jp (ix), jp (iy)
    case 0xFD:
        return insn.bytes[1] == 0xE9 ? Flow::End : Flow::Next;
    default:
        break;
    }
    switch (op & 0xC7) {
    case 0xC2:  // jp cc
        return Flow::Branch;
    case 0xC4:  // call cc
    case 0xC7:  // rst
        return Flow::Call;
    default:  // ret cc goes on when the condition fails
        return Flow::Next;
    }
}

Address targetOf(const Instruction& insn) {
    if (insn.target) return *insn.target;
    if (insn.word) return *insn.word;
    return insn.bytes[0] & 0x38;  // rst
}

bool jumpsThroughRegister(const Instruction& insn) {
    return insn.bytes[0] == 0xE9 || ((insn.bytes[0] == 0xDD || insn.bytes[0] == 0xFD) && insn.bytes[1] == 0xE9);
}

}  // namespace kestrel
