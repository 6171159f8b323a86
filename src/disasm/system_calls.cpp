#include "disasm/system_calls.h"

namespace kestrel {

namespace {

bool isCall(const Instruction& insn) { return insn.length == 3 && insn.bytes[0] == 0xCD; }

}  // namespace

bool callsSystem(const ProgramKind& kind, const Instruction& insn) {
    const SystemCallForms forms = systemCallForms(kind.calculator, kind.shell);
    if (forms.restartOpcode && insn.length == 1 && insn.bytes[0] == *forms.restartOpcode) return true;
    return isCall(insn) && ((forms.callAddress && insn.word == *forms.callAddress) ||
                            (forms.jumpAddress && insn.word == *forms.jumpAddress));
}

bool neverReturns(const ProgramKind& kind, const Instruction& insn, std::uint16_t word) {
    const SystemCallForms forms = systemCallForms(kind.calculator, kind.shell);
    const CalculatorModel& model = calculatorModel(kind.calculator);
    if (forms.jumpAddress && isCall(insn) && insn.word == *forms.jumpAddress) return true;
    if (forms.restartOpcode && insn.bytes[0] == *forms.restartOpcode) return leavesProgram(model, word);
    return forms.callsRoutines && isCall(insn) && leavesProgram(model, *insn.word);
}

}  // namespace kestrel
