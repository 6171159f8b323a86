/*
 * Decides, from the system call forms of a program's calculator and shell, whether an instruction
 * makes a system call and whether execution never comes back. Each form is optional, and a missing
 * one matches no instruction.
 */
#include "disasm/system_calls.h"

namespace kestrel {

namespace {

// Only unconditional calls count.
bool isCall(const Instruction& insn) { return insn.flow() == Flow::Call && !insn.row->conditional; }
bool isRestart(const Instruction& insn, std::optional<std::uint16_t> vector) {
    return vector && insn.flow() == Flow::Restart && insn.destination() == *vector;
}
bool calls(const Instruction& insn, std::optional<std::uint16_t> routine) {
    return routine && isCall(insn) && insn.destination() == *routine;
}

}  // namespace

bool callsSystem(const ProgramKind& kind, const Instruction& insn) {
    const SystemCallForms forms = systemCallForms(kind.calculator, kind.shell);
    return isRestart(insn, forms.restartVector) || calls(insn, forms.callAddress) || calls(insn, forms.jumpAddress);
}

bool neverReturns(const ProgramKind& kind, const Instruction& insn, std::uint16_t word) {
    const SystemCallForms forms = systemCallForms(kind.calculator, kind.shell);
    const CalculatorModel& model = calculatorModel(kind.calculator);
    if (calls(insn, forms.jumpAddress)) return true;
    // A restart names its routine by the following word, so that word is checked. A direct call is
    // checked by its own destination instead.
    if (isRestart(insn, forms.restartVector)) return leavesProgram(model, word);
    return forms.callsRoutines && isCall(insn) && leavesProgram(model, static_cast<std::uint32_t>(*insn.destination()));
}

}  // namespace kestrel
