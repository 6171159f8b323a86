#include "disasm/key_reading.h"

#include "base/text_case.h"

namespace kestrel {

namespace {

struct KeyRoutine {
    std::string_view name;
    ValueKind leaves;
};

// The system routines that read the keyboard, as TI's include files name
// them (in either case), and what they leave in a.
constexpr KeyRoutine kKeyRoutines[] = {{"_GetKey", ValueKind::KeyCode}, {"_GetCSC", ValueKind::ScanCode}};

}  // namespace

void KeyReading::called(std::string_view routine) {
    for (const KeyRoutine& r : kKeyRoutines)
        if (sameIgnoringCase(routine, r.name)) holds_ = r.leaves;
}

void KeyReading::after(const Instruction& insn) {
    const Flow flow = insn.flow();
    if (insn.row->accumulator == AccumulatorUse::Changed || (flow != Flow::Next && flow != Flow::Branch))
        holds_.reset();
}

std::optional<ValueKind> KeyReading::compared(const Instruction& insn) const {
    if (insn.row->accumulator != AccumulatorUse::Compared || !insn.byte) return std::nullopt;
    return holds_;
}

}  // namespace kestrel
