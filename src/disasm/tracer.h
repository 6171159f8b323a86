// The walk behind Trace Code: paths followed from the entry points, then
// the rules that find code no direct path reaches (reach_rules.cpp).
#pragma once

#include <array>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "disasm/code_trace.h"
#include "disasm/known_instructions.h"
#include "isa/instruction.h"

namespace kestrel {

// The path's last instructions, for the code before a jp (hl) or an ldir.
class RecentInstructions {
public:
    static constexpr std::size_t kKept = 16;
    void clear() { count_ = 0; }
    void add(const Instruction& insn) { ring_[count_++ % kKept] = insn; }
    // The instruction back places before the last one, or null.
    const Instruction* back(std::size_t back) const {
        if (back >= std::min(count_, kKept)) return nullptr;
        return &ring_[(count_ - 1 - back) % kKept];
    }
    // Whether the instructions from back places before the last one on
    // backwards are of these rows.
    bool are(std::size_t back, std::span<const InstructionRow* const> rows) const {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (const Instruction* insn = this->back(back + i); !insn || insn->row != rows[i]) return false;
        return true;
    }

private:
    std::array<Instruction, kKept> ring_{};
    std::size_t count_ = 0;
};

class Tracer {
public:
    explicit Tracer(const TraceInput& in);
    CodeMap run();

private:
    using Mark = CodeMap::Mark;

    std::uint16_t wordAt(Address a) const {
        return wordOf(in_.bytes.subspan(static_cast<std::size_t>(a - in_.origin)));
    }
    // The address of the instruction set's width (three bytes in the ADL mode) at a.
    Address addressAt(Address a) const {
        Address value = 0;
        for (Address i = addressWidth_; i-- > 0;)
            value = (value << 8) | in_.bytes[static_cast<std::size_t>(a - in_.origin) + i];
        return value;
    }
    std::optional<Instruction> decodeAt(Address a) const {
        return decode(in_.table, in_.bytes.subspan(static_cast<std::size_t>(a - in_.origin)), a, in_.mode);
    }
    // ld hl,nn, ld de,nn or ld bc,nn.
    bool loadsPair(const Instruction& insn) const {
        return insn.row == known_.hl.load || insn.row == known_.de.load || insn.row == known_.bc.load;
    }
    const Instruction* recentLoadOfHl() const;
    void push(Address a);
    void pushTarget(Address target);
    void markInstruction(const Instruction& insn);

    // The paths (code_trace.cpp).
    void followPaths();
    void follow(Address pc);
    bool jumpsThroughTable() const;
    std::optional<Address> tableLoaded() const;
    void jumpTable(Address dispatch, Address afterDispatch);
    void notePushedReturn(const Instruction& insn, Flow flow);
    bool tableAt(Address table, std::size_t fewest, Address dispatch);
    void noteStore(Address operand);
    bool storedTargets();

    // The rules for code reached indirectly (reach_rules.cpp).
    bool indirectTargets();
    void noteCopy();
    void noteRamWord(const Instruction& insn);
    bool copiedCode();
    bool returnedAddresses();
    bool builtJumps();
    void collectReturns(Address routine, std::vector<Address>& found) const;
    bool vectorTables();
    void headerInstructions();
    void noteWordRead();
    void noteSprite(const Instruction& call);
    void wordTables();
    bool addressTables();
    void deadRoutines();
    bool deadRoutinesOnce();
    std::vector<Instruction> deadRoutineAt(Address s) const;
    bool startsRoutine(Address a) const;
    bool takesInlineData(const Instruction& call) const;
    void noteHandedAddresses();
    void noteLoad(const Instruction& insn);
    std::optional<Address> lastInstructionBefore(Address a) const;

    struct Store {
        Address operand;  // where the value is written
        Address value;    // the address loaded into hl
    };

    const TraceInput& in_;
    const KnownInstructions known_;
    CodeMap map_;
    Address end_;
    std::vector<Address> work_;  // where paths start that are still to be followed
    RecentInstructions recent_;
    std::vector<Store> stores_;
    std::optional<Address> pushedReturn_;  // pushed by the path, not yet jumped
    int pushedAge_ = 0;                    // instructions since

    // For the indirect rules.
    std::vector<CopiedBlock> copies_;                         // ldir with constant operands
    std::vector<Address> outsideTargets_;                     // jumps and calls out of the program
    std::vector<Address> hlCallees_;                          // call X / jp (hl): X returns code in hl
    std::unordered_map<Address, std::vector<Address>> tables_;  // jp (hl) -> its jump table's targets
    std::vector<Store> ramWords_;    // program addresses stored outside the program
    std::vector<Address> jumpOpcodesStored_;  // where a jp opcode (0C3h) is stored outside the program
    std::vector<Sprite> sprites_;
    std::vector<Address> wordTables_;  // tables the code reads words from
    std::vector<Address> addressTables_;  // tables the code reads whole addresses from
    const bool deadCodeCallsDeadCode_;  // the model's programs keep dead routines calling more
    const Address addressWidth_;        // bytes of an address read at once
    std::set<Address> loaded_;  // program addresses traced code loads or stores as data
    std::set<Address> handed_;  // of those, loaded right before a call
    bool interruptMode2_ = false;  // a path runs im 2
};

}  // namespace kestrel
