// Code no direct path reaches, found by rules: each names what the program
// does that makes an address code, and none takes a byte a path reached.
#include <algorithm>

#include "disasm/operand_naming.h"
#include "disasm/system_calls.h"
#include "disasm/tracer.h"

namespace kestrel {

namespace {

// A jump, a return or a jump through a register: execution never goes on
// to the next instruction.
bool endsPath(Flow flow) { return flow == Flow::Jump || flow == Flow::Return || flow == Flow::IndirectJump; }

}  // namespace

// Runs every rule over what the paths found so far; true when one of them
// gave new places to start from.
bool Tracer::indirectTargets() {
    storedTargets();
    copiedCode();
    returnedAddresses();
    builtJumps();
    vectorTables();
    addressTables();
    return !work_.empty();
}

// ld hl,source / ld de,destination / ld bc,length (in any order, just
// before the ldir): a block copied out of the program.
void Tracer::noteCopy() {
    std::optional<Address> source, destination, length;
    for (std::size_t back = 1; back <= 3; ++back) {
        const Instruction* load = recent_.back(back);
        if (!load) return;
        std::optional<Address>* slot = load->row == known_.hl.load   ? &source
                                       : load->row == known_.de.load ? &destination
                                       : load->row == known_.bc.load ? &length
                                                                     : nullptr;
        if (!slot) return;
        if (!*slot) *slot = *load->word;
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
    if (insn.row == known_.storeA && known_.jump && !map_.inside(*insn.word)) {
        const Instruction* load = recent_.back(1);
        if (load && load->row == known_.loadA && *load->byte == known_.jump->opcode.front())
            jumpOpcodesStored_.push_back(*insn.word);
    }
    if (insn.row != known_.storeHl || map_.inside(*insn.word)) return;
    if (const Instruction* load = recentLoadOfHl(); load && map_.inside(*load->word))
        ramWords_.push_back({*insn.word, *load->word});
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
        switch (insn->flow()) {
        case Flow::Next:
        case Flow::Call:
        case Flow::Restart:
            visit(next);
            break;
        case Flow::Branch:
            visit(next);
            [[fallthrough]];
        case Flow::Jump:
            visit(*insn->destination());
            break;
        case Flow::Return:
        case Flow::IndirectJump:
            if (insn->row == known_.ret)
                if (const auto load = lastInstructionBefore(pc); load)
                    if (const auto value = decodeAt(*load); value && value->row == known_.hl.load && map_.inside(*value->word))
                        found.push_back(*value->word);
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
        const auto lastInsn = last ? decodeAt(*last) : std::nullopt;
        const bool opened = lastInsn && lastInsn->row == known_.jump && *last + lastInsn->length == s;
        std::vector<Instruction> entries;
        for (Address at = s;;) {
            const auto jump = decodeAt(at);
            if (!jump || jump->row != known_.jump || map_.anyTraced(at, at + jump->length)) break;
            const Address target = *jump->word;
            at += jump->length;
            if (!map_.inside(target) || (target >= s && target < at)) break;
            entries.push_back(*jump);
        }
        if (entries.size() + (opened ? 1 : 0) < 2) continue;
        for (const Instruction& jump : entries) {
            markInstruction(jump);
            push(*jump.word);
        }
    }
    return work_.size() != before;
}

// ld e,(hl) / inc hl / ld d,(hl), or ld a,(hl) / inc hl / ld h,(hl): a
// word read from a table whose address was loaded a few instructions
// before (into hl, or into de or bc and added).
void Tracer::noteWordRead() {
    if (const Instruction* read = recent_.back(0);
        read && std::find(known_.addressReads.begin(), known_.addressReads.end(), read->row) != known_.addressReads.end())
        for (std::size_t back = 1; back < 6; ++back) {
            const Instruction* load = recent_.back(back);
            if (!load) break;
            if (!loadsPair(*load)) continue;
            if (const Address table = *load->word; map_.inside(table)) addressTables_.push_back(table);
            break;
        }
    // The rows of the word's read, without the exchange or ld l,a after it.
    const auto read = [](const auto& rows) { return std::span(rows).subspan(1); };
    if (!recent_.are(0, read(known_.wordByDe)) && !recent_.are(0, read(known_.wordByA))) return;
    for (std::size_t back = 3; back < RecentInstructions::kKept; ++back) {
        const Instruction* load = recent_.back(back);
        if (!load) return;
        if (!loadsPair(*load)) continue;
        if (const Address table = *load->word; map_.inside(table)) wordTables_.push_back(table);
        return;
    }
}

// A table of whole addresses (ld rr,(hl) from where ld hl,nn pointed, or
// ld de,nn or ld bc,nn added to an index): when
// it holds two or more running on that all lead to bytes no rule took for
// data, they are the entries of routines, each code. The table stays data.
bool Tracer::addressTables() {
    const std::size_t before = work_.size();
    for (const Address table : addressTables_) {
        std::vector<Address> targets;
        for (Address at = table; at + addressWidth_ <= end_ && !map_.anyTraced(at, at + addressWidth_);
             at += addressWidth_) {
            const Address target = addressAt(at);
            const Mark mark = map_.at(target);
            if (!map_.inside(target) || (mark != Mark::Unknown && mark != Mark::Instruction) ||
                (target >= table && target < at + addressWidth_))
                break;
            targets.push_back(target);
        }
        if (targets.size() < 2) continue;
        for (const Address target : targets) push(target);
    }
    addressTables_.clear();
    return work_.size() != before;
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
        const Instruction* load = recent_.back(back);
        if (!load) break;
        if (load->row == known_.loadIx && !address) address = *load->word;
        if (load->row == known_.loadB && rows == 0) rows = *load->byte;
        if (load->row == known_.loadC && width == 1) width = std::max<Address>(1, *load->byte);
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
// On models whose dead code calls dead code, a call or jump may also go to
// bytes no path reached (followed as paths once the routine is kept), a
// jump forward goes on there, and an address handed to a call may open it.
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
        if (!lastInsn || !endsPath(lastInsn->flow())) continue;
        const auto routine = deadRoutineAt(s);
        if (routine.empty()) continue;
        for (const Instruction& insn : routine) {
            markInstruction(insn);
            if (callsSystem(in_.kind, insn)) {
                map_.mark(insn.address + insn.length, Mark::SystemWord);
                map_.mark(insn.address + insn.length + 1, Mark::InsideWord);
            }
        }
        // What the routine jumps to or calls is code too, followed as paths.
        for (const Instruction& insn : routine)
            if (const auto to = insn.destination(); to && map_.inside(*to)) push(*to);
        followPaths();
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
            return map_.at(t) == Mark::Instruction || startsRoutine(t) ||
                   std::any_of(routine.begin(), routine.end(), [&](const Instruction& i) { return i.address == t; });
        };
        return std::all_of(targets.begin(), targets.end(), isCode) ? routine : std::vector<Instruction>{};
    };
    bool jumpedTo = false;  // a nop the routine jumps to is its own
    for (Address pc = s; map_.inside(pc);) {
        const auto insn = decodeAt(pc);
        if (!insn || insn->row->undocumented || (insn->row == known_.nop && !jumpedTo) ||
            map_.anyTraced(pc, pc + insn->length) ||
            std::any_of(loaded_.lower_bound(pc), loaded_.end(),
                        [&](Address a) { return a < pc + insn->length && !(a == s && handed_.contains(s)); }))
            return {};
        routine.push_back(*insn);
        const Flow flow = insn->flow();
        const auto destination = insn->destination();
        if (destination && map_.inside(*destination)) targets.push_back(*destination);
        if (insn->row == known_.ret || (deadCodeCallsDeadCode_ && takesInlineData(*insn))) return cleanEnd();
        if (flow == Flow::Jump && map_.at(*destination) == Mark::Instruction) return cleanEnd();
        if (deadCodeCallsDeadCode_ && flow == Flow::Jump && map_.inside(*destination) &&
            map_.at(*destination) == Mark::Unknown && *destination > pc) {
            pc = *destination;  // a jump forward, over data or on to more of the routine
            jumpedTo = true;
            continue;
        }
        if (endsPath(flow)) return {};
        jumpedTo = false;
        pc += insn->length;
        if (callsSystem(in_.kind, *insn)) pc += 2;
        if (map_.at(pc) == Mark::Instruction) return cleanEnd();  // it runs on into traced code
        if (!map_.inside(pc) || map_.anyTraced(pc - 1, pc)) return {};
    }
    return {};
}

// A call of a routine that opens by popping its return address: the
// bytes after the call are the routine's data (a message), not a path.
bool Tracer::takesInlineData(const Instruction& call) const {
    const auto to = call.destination();
    if (call.flow() != Flow::Call || !to || !map_.inside(*to)) return false;
    const auto first = decodeAt(*to);
    return first && std::find(known_.pops.begin(), known_.pops.end(), first->row) != known_.pops.end();
}

// Bytes no path reached that open a dead routine of their own: where a
// dead routine's call into them may go.
bool Tracer::startsRoutine(Address a) const {
    if (!deadCodeCallsDeadCode_ || map_.at(a) != Mark::Unknown) return false;
    const auto insn = decodeAt(a);
    return insn && !insn->row->undocumented && insn->row != known_.nop && !map_.anyTraced(a, a + insn->length);
}

// ld rr,nn right before a call (only other such loads between): the
// routine is handed nn, on these programs the address of a routine it
// installs (an interrupt handler), which the load does not make data.
void Tracer::noteHandedAddresses() {
    if (!deadCodeCallsDeadCode_) return;
    for (std::size_t back = 1; back < 4; ++back) {
        const Instruction* load = recent_.back(back);
        if (!load || !loadsPair(*load)) return;
        if (map_.inside(*load->word)) handed_.insert(*load->word);
    }
}

void Tracer::noteLoad(const Instruction& insn) {
    if (loadsWord(*insn.row) && insn.word && map_.inside(*insn.word)) loaded_.insert(*insn.word);
}

// The start of the traced instruction that ends just before a.
std::optional<Address> Tracer::lastInstructionBefore(Address a) const {
    Address at = a - 1;
    while (map_.inside(at) && map_.at(at) == Mark::InsideInstruction) --at;
    if (!map_.inside(at) || map_.at(at) != Mark::Instruction) return std::nullopt;
    return at;
}

}  // namespace kestrel
