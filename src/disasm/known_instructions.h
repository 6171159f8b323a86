// The instructions Trace Code's rules look for in a program, found in the
// instruction set by how they are written. A rule looks for what an
// assembler writes, so each is the documented row; a table without one
// leaves it null, and the rule never matches.
#pragma once

#include <array>

#include "isa/instruction_table.h"

namespace kestrel {

struct KnownInstructions {
    explicit KnownInstructions(const InstructionTable& table);

    // A register pair's ld rr,nn and push rr.
    struct Pair {
        const InstructionRow* load;
        const InstructionRow* push;
    };

    const InstructionRow* nop;
    const InstructionRow* ret;
    const InstructionRow* jump;         // jp nn
    const InstructionRow* call;         // call nn
    const InstructionRow* jumpHl;       // jp (hl)
    const InstructionRow* copyBlock;    // ldir
    const InstructionRow* interruptMode2;
    const InstructionRow* loadIx;       // ld ix,nn
    const InstructionRow* loadA;        // ld a,n
    const InstructionRow* loadB;        // ld b,n
    const InstructionRow* loadC;        // ld c,n
    const InstructionRow* storeA;       // ld (nn),a
    const InstructionRow* storeHl;      // ld (nn),hl
    const InstructionRow* exchangeTop;  // ex (sp),hl
    Pair bc, de, hl;
    std::array<const InstructionRow*, 4> pops;  // pop bc, de, hl, af
    // A word read from (hl): ld e,(hl) / inc hl / ld d,(hl) / ex de,hl, or
    // ld a,(hl) / inc hl / ld h,(hl) / ld l,a; the last instruction first.
    std::array<const InstructionRow*, 4> wordByDe, wordByA;
    // A whole address read from (hl) at once: ld hl,(hl), ld de,(hl) or
    // ld bc,(hl), where the instruction set has them.
    std::array<const InstructionRow*, 3> addressReads;
};

}  // namespace kestrel
