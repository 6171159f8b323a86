#include "disasm/decisions.h"

#include <algorithm>

#include "disasm/operand_naming.h"
#include "disasm/system_calls.h"

namespace kestrel {

namespace {

// The program's addresses, for the sets of a walk.
AddressSet programAddresses(const DisassemblyInput& input) {
    return AddressSet(input.origin, input.image.body.size());
}

// A walk's findings start empty but for the trace an earlier walk made.
Findings startingFindings(const DisassemblyInput& input, std::optional<Findings>& earlier) {
    Findings f{{programAddresses(input), programAddresses(input)}, std::nullopt};
    if (earlier) f.trace = std::move(earlier->trace);
    return f;
}

std::optional<Targets> earlierTargets(std::optional<Findings>& earlier) {
    if (!earlier) return std::nullopt;
    return std::move(earlier->targets);
}

}  // namespace

Decisions::Decisions(const DisassemblyInput& input, WalkReport& report, std::optional<Findings> earlier)
    : in_(input),
      opt_(input.options),
      report_(report),
      bytes_(input.image.body),
      pc_(input.origin),
      end_(input.origin + static_cast<Address>(input.image.body.size())),
      map_{{}, {}, {}, startingFindings(input, earlier), false},
      earlier_(earlierTargets(earlier)),
      found_(map_.findings.targets),
      known_(earlier_ ? *earlier_ : found_),
      trace_(map_.findings.trace) {
    map_.pieces.reserve(bytes_.size() + 16);
    if (input.user) {
        for (const auto& [address, name] : input.user->names) userNames_.insert(nameKey(name.text));
        for (const auto& [value, name] : input.user->equates) userNames_.insert(nameKey(name.text));
    }
}

bool Decisions::run() {
    shellHeader();
    // The trace needs the header's code start; an earlier walk's is kept.
    if (!trace_) traceProgram();
    while (remaining() > 0) {
        if (report_.stopRequested()) return false;
        report_.reached(pc_);
        step();
    }
    finish();
    return true;
}

AddressMap Decisions::takeMap() { return std::move(map_); }

void Decisions::step() {
    if (userRangeStep()) return;
    if (tracedStep()) return;
    const auto bytes = rest();
    if (anyRowFits(in_.table, bytes)) {
        // Given an earlier walk's findings, data is written where it found
        // data loaded, and goes on while a line is open or a run of data has
        // not ended.
        if (earlier_ && (known_.data.contains(pc_) || lineOpen_ || dataRun_)) return dataStep();
        dataItems_ = 0;
        if (const auto insn = decode(in_.table, bytes, pc_, in_.mode); insn && !crossesTrace(*insn) && !crossesUserRange(*insn))
            return instructionStep(*insn);
    }
    dataStep();
}

void Decisions::finish() {
    map_.endsInOpenNumbers = lineOpen_ && !inString_;
    userLabelsAndComments();
    placeLabelsInsideLines();
}

void Decisions::instructionStep(const Instruction& insn) {
    pc_ += insn.length;
    pos_ += static_cast<std::size_t>(insn.length);
    if (lineOpen_) closeDataLine();
    const InstructionRow& row = *insn.row;
    if (row.undocumented) {
        map_.pieces.emplace_back(UndocumentedLine{insn});
        return;
    }
    InstructionLine line{insn, std::nullopt, false, std::nullopt};
    if (row.slot != OperandSlot::Index) {
        std::optional<Address> operand;
        if (insn.target) operand = *insn.target;
        if (insn.word) operand = *insn.word;
        if (operand) {
            const OperandNaming naming = operandNaming(insn);
            if (naming.exact && !inOwnPage(*operand)) line.name = equateFor(*operand);
            if (!line.name) line.name = labelFor(insn, *operand);
            if (!line.name && naming.area) line.name = areaName(*operand);
            line.offsetComment = row.relative && (!opt_.labels || !line.name);
        }
    }
    if (row.slot == OperandSlot::Index) line.flag = flagNames(insn);
    if (insn.byte && !line.name) line.name = valueNameFor(insn);
    keys_.after(insn);
    if (const auto to = insn.destination(); row.flow == Flow::Call && to) noteRoutine(*to);
    map_.pieces.emplace_back(std::move(line));
    if (callsSystem(in_.image.kind, insn)) systemCall();
}

// The word after a system call is the called routine's address: one ".dw"
// line, named where it can be.
void Decisions::systemCall() {
    if (!opt_.systemCalls) return;
    if (remaining() < 2 || !traceAllowsCallWord()) return;
    const std::uint16_t word = wordOf(rest());
    const auto name = equateFor(word);
    noteRoutine(word);
    const auto& table = in_.image.kind.branchTable;
    const auto entry = std::ranges::find(table, std::size_t{word}, &BranchEntry::offset);
    map_.pieces.emplace_back(
        SystemCallLine{pc_, word, name, entry == table.end() ? std::nullopt : std::optional(*entry)});
    pc_ += 2;
    pos_ += 2;
}

}  // namespace kestrel
