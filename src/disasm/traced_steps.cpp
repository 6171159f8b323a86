// Trace Code in the walk: where the trace found code, an instruction is
// written where the trace decoded it, whatever the data rules say; the
// words of its jump tables are ".dw" lines naming their code. Bytes no path
// reached keep the usual rules, except that no instruction is decoded
// across traced bytes.
#include "disasm/decisions.h"

#include <algorithm>

namespace kestrel {

// The trace starts where the shell header says the code starts, else right
// after the header; a TI-82 program is all description until its zero.
// The user's code ranges are followed too, with or without Trace Code.
void Decisions::traceProgram() {
    std::vector<Address> entries;
    if (opt_.traceCode) {
        entries = codeStarts_;
        // A multi-page application's branch table enters its pages.
        for (const BranchEntry& entry : in_.image.kind.branchTable)
            if (entry.page == in_.image.kind.flashPage && entry.address < end_) entries.push_back(entry.address);
        if (entries.empty() && calculatorModel(in_.image.kind.calculator).entryAtStart) entries.push_back(pc_);
    }
    for (Address a : userCodeEntries()) entries.push_back(a);
    if (!opt_.traceCode && entries.empty()) return;
    const std::vector<Address> none;
    trace_ = traceCode({bytes_, in_.origin, in_.table, in_.mode, in_.image.kind, std::move(entries),
                        opt_.traceCode ? headerCode_ : none, in_.equates ? in_.equates->hookPointers() : none,
                        in_.equates ? in_.equates->spriteRoutines() : none});
}

bool Decisions::tracedStep() {
    if (!trace_) return false;
    switch (trace_->at(pc_)) {
    case CodeMap::Mark::Unknown:
        // Only reached code is code: bytes no path reached (and no rule
        // kept) are data.
        if (!opt_.traceCode) return false;
        if (!copiedBlockStep() && !spriteStep()) dataStep();
        return true;
    case CodeMap::Mark::Instruction:
        if (const auto insn = decode(in_.table, rest(), pc_, in_.mode); insn && !crossesUserRange(*insn)) {
            dataRun_ = false;  // code ends a run of data
            dataItems_ = 0;
            instructionStep(*insn);
            return true;
        }
        return false;
    case CodeMap::Mark::TableWord:
    case CodeMap::Mark::DataWord:
        if (remaining() < 2) return false;
        jumpTableStep();
        return true;
    default:
        return false;
    }
}

void Decisions::jumpTableStep() {
    if (lineOpen_) closeDataLine();
    dataItems_ = 0;
    const std::uint16_t word = wordOf(rest());
    // A jump table's words name code; a word table's name what they point at.
    const bool code = trace_->at(pc_) == CodeMap::Mark::TableWord || tracedInstruction(word);
    map_.pieces.emplace_back(JumpTableLine{pc_, word, targetName(word, false, code, !code)});
    pc_ += 2;
    pos_ += 2;
}

bool Decisions::crossesTrace(const Instruction& insn) const {
    return trace_ && trace_->anyTraced(pc_, pc_ + insn.length);
}

bool Decisions::tracedInstruction(Address a) const {
    return trace_ && trace_->at(a) == CodeMap::Mark::Instruction;
}

// The word after a system call is the trace's own, or bytes it did not
// reach: a call no path reached takes no traced code for its word.
bool Decisions::traceAllowsCallWord() const {
    if (!trace_) return true;
    const CodeMap& map = *trace_;
    return map.at(pc_) == CodeMap::Mark::SystemWord || !map.anyTraced(pc_, pc_ + 2);
}

}  // namespace kestrel
