#include "disasm/operand_naming.h"

namespace kestrel {

namespace {

// From here on a 16-bit immediate reads as a small negative number.
constexpr std::uint16_t kNegativeLooking = 0xFF00;

}  // namespace

OperandNaming operandNaming(const Instruction& insn) {
    const InstructionRow& row = *insn.row;
    if (row.relative || jumpsToWord(row) || !insn.word) return {true, false};
    if (row.slot == OperandSlot::InParentheses) return {true, true};
    if (*insn.word >= kNegativeLooking) return {false, false};
    if (row.text().find("bc,") != std::string_view::npos) return {true, false};
    return {true, true};
}

}  // namespace kestrel
