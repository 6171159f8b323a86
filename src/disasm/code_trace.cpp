#include "disasm/code_trace.h"

#include <algorithm>

#include "disasm/system_calls.h"
#include "disasm/tracer.h"
#include "isa/address_space.h"

namespace kestrel {

Tracer::Tracer(const TraceInput& in)
    : in_(in),
      known_(in.table),
      map_(in.origin, in.bytes.size()),
      end_(in.origin + static_cast<Address>(in.bytes.size())),
      deadCodeCallsDeadCode_(calculatorModel(in.kind.calculator).deadCodeCallsDeadCode),
      addressWidth_(addressBytes(in.mode)) {}

// Paths from the entry points first; then each rule for code reached
// indirectly, again and again while one finds new code; then the rules that
// keep code no path reaches.
CodeMap Tracer::run() {
    map_.entries = in_.entries;
    for (auto it = in_.entries.rbegin(); it != in_.entries.rend(); ++it) work_.push_back(*it);
    followPaths();
    headerInstructions();
    deadRoutines();
    wordTables();
    for (const Sprite& sprite : sprites_)
        if (map_.inside(sprite.address) && !map_.anyTraced(sprite.address, sprite.address + sprite.rows * sprite.width))
            map_.sprites.push_back(sprite);
    for (const CopiedBlock& copy : copies_)
        if (!copy.runs && map_.inside(copy.source) && !map_.anyTraced(copy.source, copy.source + copy.length))
            map_.copies.push_back(copy);
    return std::move(map_);
}

// Follows every path waiting, then the rules for code reached indirectly,
// while they find more.
void Tracer::followPaths() {
    do {
        while (!work_.empty()) {
            const Address start = work_.back();
            work_.pop_back();
            follow(start);
        }
    } while (indirectTargets());
}

void Tracer::push(Address a) {
    if (map_.inside(a) && map_.at(a) == Mark::Unknown) work_.push_back(a);
}

// A jump or call target; one out of the program is kept for the copy rule.
void Tracer::pushTarget(Address target) {
    if (map_.inside(target))
        push(target);
    else
        outsideTargets_.push_back(target);
}

void Tracer::markInstruction(const Instruction& insn) {
    map_.mark(insn.address, Mark::Instruction);
    for (Address a = insn.address + 1; a < insn.address + insn.length; ++a) map_.mark(a, Mark::InsideInstruction);
}

// Walks one path until it ends, leaves the program or meets bytes
// traced otherwise: an instruction never starts inside another.
void Tracer::follow(Address pc) {
    recent_.clear();
    pushedReturn_.reset();
    while (map_.inside(pc) && map_.at(pc) == Mark::Unknown) {
        const auto insn = decodeAt(pc);
        if (!insn || map_.anyTraced(pc + 1, pc + insn->length)) return;
        markInstruction(*insn);
        recent_.add(*insn);
        if (insn->row == known_.storeHl) noteStore(*insn->word);
        noteRamWord(*insn);
        noteLoad(*insn);
        noteWordRead();
        if (insn->row == known_.copyBlock) noteCopy();
        if (insn->row == known_.interruptMode2) interruptMode2_ = true;
        const Flow flow = insn->flow();
        notePushedReturn(*insn, flow);
        Address next = pc + insn->length;
        switch (flow) {
        case Flow::Next:
            break;
        case Flow::Jump:
            noteSprite(*insn);
            return pushTarget(*insn->destination());
        case Flow::Branch:
            pushTarget(*insn->destination());
            break;
        case Flow::Call:
        case Flow::Restart: {
            pushTarget(*insn->destination());
            noteSprite(*insn);
            noteHandedAddresses();
            std::uint16_t routine = 0;
            if (callsSystem(in_.kind, *insn)) {
                // The routine's address follows the call.
                if (next + 2 > end_ || map_.anyTraced(next, next + 2)) return;
                routine = wordAt(next);
                map_.mark(next, Mark::SystemWord);
                map_.mark(next + 1, Mark::InsideWord);
                next += 2;
            }
            if (neverReturns(in_.kind, *insn, routine) || (deadCodeCallsDeadCode_ && takesInlineData(*insn))) return;
            break;
        }
        case Flow::Return:
            return;
        case Flow::IndirectJump: {
            const Instruction* before = recent_.back(1);
            if (insn->row == known_.jumpHl && before && before->row == known_.call) hlCallees_.push_back(*before->word);
            jumpTable(pc, next);
            return;
        }
        }
        pc = next;
    }
}

// jp (hl) after a word read from a table: ld e,(hl) / inc hl /
// ld d,(hl) / ex de,hl, or ld a,(hl) / inc hl / ld h,(hl) / ld l,a.
bool Tracer::jumpsThroughTable() const {
    return recent_.are(1, known_.wordByDe) || recent_.are(1, known_.wordByA);
}

// The table's address: loaded into hl, de or bc (then added to hl) a
// few instructions before the word is read.
std::optional<Address> Tracer::tableLoaded() const {
    for (std::size_t back = 5; back < RecentInstructions::kKept; ++back) {
        const Instruction* load = recent_.back(back);
        if (!load) break;
        if (!loadsPair(*load)) continue;
        const Address table = *load->word;
        if (map_.inside(table)) return table;
    }
    return std::nullopt;
}

// The table is where its address was loaded, else right after the
// dispatch (an address loaded before the table's start, for an index
// from 1, points at the dispatch itself). A table found only by
// standing there needs two entries to count, or three when the word
// was read elsewhere (a routine called before the jump).
void Tracer::jumpTable(Address dispatch, Address afterDispatch) {
    if (!jumpsThroughTable()) {
        tableAt(afterDispatch, 3, dispatch);
        return;
    }
    if (const auto loaded = tableLoaded(); loaded && tableAt(*loaded, 1, dispatch)) return;
    tableAt(afterDispatch, 2, dispatch);
}

// ld de,nn / push de, then a jump: the routine jumped to returns to nn.
// A push followed by a call, a pop or a return saves a value instead.
void Tracer::notePushedReturn(const Instruction& insn, Flow flow) {
    if (pushedReturn_) {
        const bool pops = std::find(known_.pops.begin(), known_.pops.end(), insn.row) != known_.pops.end();
        if (flow == Flow::Jump || flow == Flow::Branch || flow == Flow::IndirectJump) {
            push(*pushedReturn_);
            pushedReturn_.reset();
        } else if (++pushedAge_ > 3 || flow != Flow::Next || pops || insn.row == known_.exchangeTop) {
            pushedReturn_.reset();
        }
    }
    // push bc, de or hl right after its ld with nn.
    const KnownInstructions& k = known_;
    const InstructionRow* loadRow = insn.row == k.bc.push   ? k.bc.load
                                    : insn.row == k.de.push ? k.de.load
                                    : insn.row == k.hl.push ? k.hl.load
                                                            : nullptr;
    const Instruction* load = recent_.back(1);
    if (!loadRow || !load || load->row != loadRow || !map_.inside(*load->word)) return;
    pushedReturn_ = *load->word;
    pushedAge_ = 0;
}

// A jump table's entries are the addresses of code in the program; the
// first code they lead to after the table ends it.
bool Tracer::tableAt(Address table, std::size_t fewest, Address dispatch) {
    if (!map_.inside(table)) return false;
    std::vector<Address> targets;
    Address bound = end_;
    for (Address at = table; at + 2 <= bound && !map_.anyTraced(at, at + 2); at += 2) {
        const Address target = wordAt(at);
        if (!map_.inside(target) || (target >= table && target < at + 2)) break;
        if (target >= at + 2) bound = std::min(bound, target);
        targets.push_back(target);
    }
    if (targets.size() < fewest) return false;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Address at = table + static_cast<Address>(2 * i);
        map_.mark(at, Mark::TableWord);
        map_.mark(at + 1, Mark::InsideWord);
    }
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) push(*it);
    tables_[dispatch] = std::move(targets);
    return true;
}

// ld hl,nn then ld (mm),hl: when mm turns out to be the operand of a
// traced jp or call, the code rewrites where it goes, and nn is code.
void Tracer::noteStore(Address operand) {
    const Instruction* load = recentLoadOfHl();
    if (!load) return;
    const Address value = *load->word;
    if (map_.inside(value) && map_.inside(operand - 1)) stores_.push_back({operand, value});
}

// The ld hl,nn one to three instructions before the last one.
const Instruction* Tracer::recentLoadOfHl() const {
    for (std::size_t back = 1; back <= 3; ++back)
        if (const Instruction* load = recent_.back(back); load && load->row == known_.hl.load) return load;
    return nullptr;
}

// Takes the stores into the operands of traced jumps and calls found so
// far; false when none leads to new code.
bool Tracer::storedTargets() {
    const auto intoJump = [&](const Store& store) {
        const Address at = store.operand - 1;
        if (map_.at(at) != Mark::Instruction) return false;
        const auto insn = decodeAt(at);
        if (!insn || insn->row->role != OperandRole::Target || insn->row->relative) return false;
        push(store.value);
        return true;
    };
    stores_.erase(std::remove_if(stores_.begin(), stores_.end(), intoJump), stores_.end());
    return !work_.empty();
}

bool CodeMap::anyTraced(Address first, Address last) const {
    for (Address a = std::max(first, origin_); a < last && inside(a); ++a)
        if (at(a) != Mark::Unknown) return true;
    return false;
}

TraceCounts CodeMap::counts() const {
    TraceCounts c;
    c.entries = entries;
    for (std::size_t i = 0; i < marks_.size(); ++i) switch (marks_[i]) {
        case Mark::Unknown:
            ++c.unknown;
            break;
        case Mark::Instruction:
        case Mark::InsideInstruction:
            ++c.code;
            addToRuns(c.reached, origin_ + static_cast<Address>(i));
            break;
        default:
            ++c.data;
            addToRuns(c.reached, origin_ + static_cast<Address>(i));
            break;
        }
    return c;
}

CodeMap traceCode(const TraceInput& input) { return Tracer(input).run(); }

}  // namespace kestrel
