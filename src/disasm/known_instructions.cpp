/*
 * Looks up, once per instruction table, each instruction row the Trace Code rules match against,
 * by its assembler text with * standing for the operand.
 */
#include "disasm/known_instructions.h"

namespace kestrel {

// Each pair takes its load row and then its push row; inc hl is looked up in both word sequences,
// so both hold the same row.
KnownInstructions::KnownInstructions(const InstructionTable& t)
    : nop(t.find("nop")),
      ret(t.find("ret")),
      jump(t.find("jp *")),
      call(t.find("call *")),
      jumpHl(t.find("jp (hl)")),
      copyBlock(t.find("ldir")),
      interruptMode2(t.find("im 2")),
      loadIx(t.find("ld ix,*")),
      loadA(t.find("ld a,*")),
      loadB(t.find("ld b,*")),
      loadC(t.find("ld c,*")),
      storeA(t.find("ld (*),a")),
      storeHl(t.find("ld (*),hl")),
      exchangeTop(t.find("ex (sp),hl")),
      bc{t.find("ld bc,*"), t.find("push bc")},
      de{t.find("ld de,*"), t.find("push de")},
      hl{t.find("ld hl,*"), t.find("push hl")},
      pops{t.find("pop bc"), t.find("pop de"), t.find("pop hl"), t.find("pop af")},
      wordByDe{t.find("ex de,hl"), t.find("ld d,(hl)"), t.find("inc hl"), t.find("ld e,(hl)")},
      wordByA{t.find("ld l,a"), t.find("ld h,(hl)"), t.find("inc hl"), t.find("ld a,(hl)")},
      addressReads{t.find("ld hl,(hl)"), t.find("ld de,(hl)"), t.find("ld bc,(hl)")} {}

}  // namespace kestrel
