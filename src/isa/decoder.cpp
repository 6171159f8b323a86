#include "isa/instruction.h"

namespace kestrel {

namespace {

bool opcodeMatches(const InstructionRow& row, std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < row.opcode.size(); ++i) {
        // DD CB d op: the last opcode byte comes after the displacement.
        const std::size_t at = row.displacementInOpcode && i == 2 ? 3 : i;
        if (bytes[at] != row.opcode[i]) return false;
    }
    return true;
}

void readOperand(const InstructionRow& row, Instruction& insn) {
    const auto& b = insn.bytes;
    const std::size_t at = row.opcode.size();
    auto word = [&] { return wordOf(std::span(b).subspan(at)); };
    switch (row.slot) {
    case OperandSlot::None:
        break;
    case OperandSlot::Index:
        insn.displacement = row.indexWithByte || row.displacementInOpcode ? b[2] : b[at];
        if (row.indexWithByte) insn.byte = b[3];
        break;
    case OperandSlot::InParentheses:
    case OperandSlot::AfterBlank:
    case OperandSlot::AfterComma:
        // Two bytes after the opcode are a word (ld ixh,n has one byte).
        if (static_cast<std::size_t>(row.length) >= at + 2) {
            insn.word = word();
        } else if (row.relative) {
            const auto offset = static_cast<std::int8_t>(b[at]);
            insn.target = insn.address + row.length + offset;
        } else {
            insn.byte = b[at];
        }
        break;
    }
}

}  // namespace

bool anyRowFits(const InstructionTable& table, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return false;
    const int shortest = table.shortestStartingWith(bytes[0]);
    return shortest > 0 && bytes.size() >= static_cast<std::size_t>(shortest);
}

std::optional<Instruction> decode(const InstructionTable& table, std::span<const std::uint8_t> bytes,
                                  Address address) {
    if (bytes.empty()) return std::nullopt;
    for (const InstructionRow* candidate : table.candidates(bytes)) {
        const InstructionRow& row = *candidate;
        const auto length = static_cast<std::size_t>(row.length);
        // An instruction cut off by the end of the program is not one.
        if (bytes.size() < length) continue;
        if (!opcodeMatches(row, bytes)) continue;
        Instruction insn;
        insn.row = &row;
        insn.address = address;
        insn.length = row.length;
        // A fixed count of four, so that no call to memcpy copies them.
        for (std::size_t i = 0; i < insn.bytes.size(); ++i) insn.bytes[i] = i < length ? bytes[i] : 0;
        readOperand(row, insn);
        return insn;
    }
    return std::nullopt;
}

}  // namespace kestrel
