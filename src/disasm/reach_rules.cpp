// Code no direct path reaches, found by rules: each names what the program
// does that makes an address code, and none takes a byte a path reached.
#include <algorithm>

#include "disasm/system_calls.h"
#include "disasm/system_calls.h"
#include "disasm/tracer.h"

namespace kestrel {

namespace {

constexpr std::uint8_t kJp = 0xC3;
constexpr std::uint8_t kLdHl = 0x21;

bool isRet(const Instruction& insn) { return insn.bytes[0] == 0xC9; }

}  // namespace

// Runs every rule over what the paths found so far; true when one of them
// gave new places to start from.
bool Tracer::indirectTargets() {
    storedTargets();
    copiedCode();
    returnedAddresses();
    builtJumps();
    vectorTables();
    return !work_.empty();
}

// ld hl,source / ld de,destination / ld bc,length (in any order, just
// before the ldir): a block copied out of the program.
void Tracer::noteCopy() {
    std::optional<Address> source, destination, length;
    for (std::size_t back = 1; back <= 3; ++back) {
        const auto a = recent_.back(back);
        if (!a) return;
        const std::uint8_t op = byteAt(*a);
        std::optional<Address>* slot = op == 0x21 ? &source : op == 0x11 ? &destination : op == 0x01 ? &length : nullptr;
        if (!slot) return;
        if (!*slot) *slot = wordAt(*a + 1);
    }
    if (!source || !destination || !length || *length == 0) return;
    if (!map_.inside(*source) || map_.inside(*destination)) return;
    const Address size = std::min<Address>(*length, end_ - *source);
    const auto same = [&](const CopiedBlock& c) { return c.source == *source && c.destination == *destination; };
    if (std::none_of(copies_.begin(), copies_.end(), same)) copies_.push_back({*source, *destination, size, false});
}

// Copied code: a jump or call into a block the program copied out of
// itself runs the block's source, whose own jumps into the copy are
// followed back to the source. So does an interrupt in mode 2 when the
// block is copied to where a vector table of one repeated byte leads
// (the byte twice: 8A8Ah for a table filled with 8Ah).
bool Tracer::copiedCode() {
    const std::size_t before = work_.size();
    for (CopiedBlock& copy : copies_)
        if (interruptMode2_ && !copy.runs && (copy.destination >> 8) == (copy.destination & 0xFF)) {
            copy.runs = true;
            push(copy.source);
        }
    std::vector<Address> left;
    for (const Address target : outsideTargets_) {
        bool taken = false;
        for (CopiedBlock& copy : copies_) {
            if (target < copy.destination || target >= copy.destination + copy.length) continue;
            copy.runs = true;
            push(copy.source + (target - copy.destination));
            taken = true;
        }
        if (!taken) left.push_back(target);
    }
    outsideTargets_ = std::move(left);
    return work_.size() != before;
}

// ld hl,nn / ld (mm),hl with nn in the program and mm outside it, and
// ld a,0C3h / ld (mm),a: the words and jumps a program builds in RAM.
void Tracer::noteRamWord(const Instruction& insn) {
    const std::uint8_t op = insn.bytes[0];
    if (op == 0x32 && recentOpcode(1) == 0x3E && byteAt(*recent_.back(1) + 1) == kJp && !map_.inside(*insn.word))
        jumpOpcodesStored_.push_back(*insn.word);
    if (op != 0x22 || map_.inside(*insn.word)) return;
    for (std::size_t back = 1; back <= 3; ++back) {
        const auto a = recent_.back(back);
        if (!a || byteAt(*a) != kLdHl) continue;
        const Address value = wordAt(*a + 1);
        if (map_.inside(value)) ramWords_.push_back({*insn.word, value});
        return;
    }
}

// A jp built in RAM (its opcode stored before the word: how an im 2
// handler or a system hook is installed), or a program address stored in
// a hook pointer of the system: the address is code the system runs.
bool Tracer::builtJumps() {
    const std::size_t before = work_.size();
    const auto isJump = [&](const Store& s) {
        const bool afterOpcode =
            std::find(jumpOpcodesStored_.begin(), jumpOpcodesStored_.end(), s.operand - 1) != jumpOpcodesStored_.end();
        const bool hook =
            std::find(in_.hookPointers.begin(), in_.hookPointers.end(), s.operand) != in_.hookPointers.end();
        if (afterOpcode || hook) push(s.value);
        return afterOpcode || hook;
    };
    ramWords_.erase(std::remove_if(ramWords_.begin(), ramWords_.end(), isJump), ramWords_.end());
    return work_.size() != before;
}

// call X / jp (hl): X hands back in hl where to go on. Every ld hl,nn /
// ret that X's code reaches returns code.
bool Tracer::returnedAddresses() {
    const std::size_t before = work_.size();
    std::sort(hlCallees_.begin(), hlCallees_.end());
    hlCallees_.erase(std::unique(hlCallees_.begin(), hlCallees_.end()), hlCallees_.end());
    std::vector<Address> found;
    for (const Address routine : hlCallees_) collectReturns(routine, found);
    for (const Address a : found) push(a);
    return work_.size() != before;
}

// Walks the traced code from routine as it runs (over calls, through jump
// tables) and collects the values of ld hl,nn just before a ret.
void Tracer::collectReturns(Address routine, std::vector<Address>& found) const {
    std::vector<bool> seen(in_.bytes.size());
    std::vector<Address> todo{routine};
    const auto visit = [&](Address a) {
        if (map_.at(a) == Mark::Instruction && !seen[static_cast<std::size_t>(a - in_.origin)]) todo.push_back(a);
    };
    while (!todo.empty()) {
        const Address pc = todo.back();
        todo.pop_back();
        if (map_.at(pc) != Mark::Instruction || seen[static_cast<std::size_t>(pc - in_.origin)]) continue;
        seen[static_cast<std::size_t>(pc - in_.origin)] = true;
        const auto insn = decodeAt(pc);
        if (!insn) continue;
        Address next = pc + insn->length;
        if (map_.inside(next) && map_.at(next) == Mark::SystemWord) next += 2;
        switch (flowOf(*insn)) {
        case Flow::Next:
        case Flow::Call:
            visit(next);
            break;
        case Flow::Branch:
            visit(next);
            [[fallthrough]];
        case Flow::Jump:
            visit(targetOf(*insn));
            break;
        case Flow::End:
            if (isRet(*insn) && map_.inside(pc - 3) && map_.at(pc - 3) == Mark::Instruction && byteAt(pc - 3) == kLdHl) {
                const Address value = wordAt(pc - 2);
                if (map_.inside(value)) found.push_back(value);
            }
            if (const auto table = tables_.find(pc); table != tables_.end())
                for (const Address target : table->second) visit(target);
            break;
        }
    }
}

// A vector table: two or more jp nn in a row into the program, the first
// where no path went on (after a jump, or the traced jp that opens the
// table). Other programs call the entries, so each target is code.
bool Tracer::vectorTables() {
    const std::size_t before = work_.size();
    for (Address s = in_.origin; s + 3 <= end_; ++s) {
        if (map_.at(s) != Mark::Unknown || (s > in_.origin && map_.at(s - 1) == Mark::Unknown)) continue;
        const auto last = lastInstructionBefore(s);
        const bool opened = last && *last + 3 == s && byteAt(*last) == kJp;
        std::vector<Address> entries;
        for (Address at = s; at + 3 <= end_ && byteAt(at) == kJp && !map_.anyTraced(at, at + 3); at += 3) {
            const Address target = wordAt(at + 1);
            if (!map_.inside(target) || (target >= s && target < at + 3)) break;
            entries.push_back(at);
        }
        if (entries.size() + (opened ? 1 : 0) < 2) continue;
        for (const Address at : entries) {
            markInstruction(*decodeAt(at));
            push(wordAt(at + 1));
        }
    }
    return work_.size() != before;
}

// ld e,(hl) / inc hl / ld d,(hl), or ld a,(hl) / inc hl / ld h,(hl): a
// word read from a table whose address was loaded a few instructions
// before (into hl, or into de or bc and added).
void Tracer::noteWordRead() {
    const std::uint8_t last = recentOpcode(0);
    const bool byDe = last == 0x56 && recentOpcode(1) == 0x23 && recentOpcode(2) == 0x5E;
    const bool byA = last == 0x66 && recentOpcode(1) == 0x23 && recentOpcode(2) == 0x7E;
    if (!byDe && !byA) return;
    for (std::size_t back = 3; back < RecentInstructions::kKept; ++back) {
        const auto a = recent_.back(back);
        if (!a) return;
        const std::uint8_t op = byteAt(*a);
        if (op != 0x21 && op != 0x11 && op != 0x01) continue;
        if (const Address table = wordAt(*a + 1); map_.inside(table)) wordTables_.push_back(table);
        return;
    }
}

// A word table: from where its address was loaded, the words no path
// reached, up to another address the code loads. Two words at least; a
// jump table found at the same place stays one.
void Tracer::wordTables() {
    for (const Address table : wordTables_) {
        Address at = table;
        while (at + 2 <= end_ && !map_.anyTraced(at, at + 2) && (at == table || !loaded_.contains(at))) at += 2;
        if (at - table < 4) continue;
        for (Address a = table; a < at; a += 2) {
            map_.mark(a, Mark::DataWord);
            map_.mark(a + 1, Mark::InsideWord);
        }
    }
}

// A call of a sprite routine: the sprite's address loaded into ix, its
// rows into b and, for a wide one, its bytes a row into c, a few
// instructions before.
void Tracer::noteSprite(const Instruction& call) {
    if (!call.word || std::find(in_.spriteRoutines.begin(), in_.spriteRoutines.end(), *call.word) == in_.spriteRoutines.end())
        return;
    std::optional<Address> address;
    Address rows = 0, width = 1;
    for (std::size_t back = 1; back < 6; ++back) {
        const auto a = recent_.back(back);
        if (!a) break;
        const std::uint8_t op = byteAt(*a);
        if (op == 0xDD && byteAt(*a + 1) == 0x21 && !address) address = wordAt(*a + 2);
        if (op == 0x06 && rows == 0) rows = byteAt(*a + 1);
        if (op == 0x0E && width == 1) width = std::max<Address>(1, byteAt(*a + 1));
    }
    if (address && rows > 0 && map_.inside(*address)) sprites_.push_back({*address, rows, width});
}

// Instructions a shell reads that no path runs.
void Tracer::headerInstructions() {
    for (const Address a : in_.headerInstructions) {
        if (!map_.inside(a) || map_.at(a) != Mark::Unknown) continue;
        if (const auto insn = decodeAt(a); insn && !map_.anyTraced(a, a + insn->length)) markInstruction(*insn);
    }
}

// A dead routine: bytes no path reaches, right after an instruction that
// never goes on (a return or a jump), that decode cleanly up to a ret of
// their own, a jump to traced code or traced code itself. On the way, a nop or an instruction
// no assembler takes says data (zero bytes end strings and fill buffers),
// and so do a jump or call into the program anywhere but an instruction,
// running into traced bytes, and an address the traced code loads as data.
void Tracer::deadRoutines() {
    while (deadRoutinesOnce()) {
    }
}

// One sweep over the program; true when it kept a routine (whose
// instructions a routine before it may call).
bool Tracer::deadRoutinesOnce() {
    bool kept = false;
    for (Address s = in_.origin; s < end_; ++s) {
        if (map_.at(s) != Mark::Unknown) continue;
        const auto last = lastInstructionBefore(s);
        if (!last) continue;
        const auto lastInsn = decodeAt(*last);
        if (!lastInsn || (flowOf(*lastInsn) != Flow::Jump && flowOf(*lastInsn) != Flow::End)) continue;
        const auto routine = deadRoutineAt(s);
        if (routine.empty()) continue;
        for (const Instruction& insn : routine) {
            markInstruction(insn);
            if (callsSystem(in_.kind, insn)) {
                map_.mark(insn.address + insn.length, Mark::SystemWord);
                map_.mark(insn.address + insn.length + 1, Mark::InsideWord);
            }
        }
        s = routine.back().address + routine.back().length - 1;
        kept = true;
    }
    return kept;
}

// The instructions of a dead routine from s, or none.
std::vector<Instruction> Tracer::deadRoutineAt(Address s) const {
    std::vector<Instruction> routine;
    std::vector<Address> targets;  // of its jumps and calls into the program
    const auto cleanEnd = [&]() {
        const auto isCode = [&](Address t) {
            return map_.at(t) == Mark::Instruction ||
                   std::any_of(routine.begin(), routine.end(), [&](const Instruction& i) { return i.address == t; });
        };
        return std::all_of(targets.begin(), targets.end(), isCode) ? routine : std::vector<Instruction>{};
    };
    for (Address pc = s; map_.inside(pc);) {
        const auto insn = decodeAt(pc);
        if (!insn || insn->row->undocumented || insn->bytes[0] == 0x00 || map_.anyTraced(pc, pc + insn->length) ||
            std::any_of(loaded_.lower_bound(pc), loaded_.end(), [&](Address a) { return a < pc + insn->length; }))
            return {};
        routine.push_back(*insn);
        const Flow flow = flowOf(*insn);
        if (flow != Flow::Next && flow != Flow::End && map_.inside(targetOf(*insn))) targets.push_back(targetOf(*insn));
        if (flow == Flow::End && isRet(*insn)) return cleanEnd();
        if (flow == Flow::Jump && map_.at(targetOf(*insn)) == Mark::Instruction) return cleanEnd();
        if (flow == Flow::Jump || flow == Flow::End) return {};
        pc += insn->length;
        if (callsSystem(in_.kind, *insn)) pc += 2;
        if (map_.at(pc) == Mark::Instruction) return cleanEnd();  // it runs on into traced code
        if (!map_.inside(pc) || map_.anyTraced(pc - 1, pc)) return {};
    }
    return {};
}

void Tracer::noteLoad(const Instruction& insn) {
    if (insn.row->roles.loadAddress && insn.word && map_.inside(*insn.word)) loaded_.insert(*insn.word);
}

// The start of the traced instruction that ends just before a.
std::optional<Address> Tracer::lastInstructionBefore(Address a) const {
    Address at = a - 1;
    while (map_.inside(at) && map_.at(at) == Mark::InsideInstruction) --at;
    if (!map_.inside(at) || map_.at(at) != Mark::Instruction) return std::nullopt;
    return at;
}

}  // namespace kestrel
