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

// A row's word operand takes 24 bits where words are that wide.
Width widthIn(const InstructionRow& row, Width words) { return row.width == Width::Word ? words : row.width; }

// The little-endian value of the operand's bytes.
std::uint32_t valueOf(std::span<const std::uint8_t> bytes, Width width) {
    std::uint32_t value = 0;
    for (std::size_t i = static_cast<std::size_t>(width) / 8; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

// code: the instruction's bytes after its suffix.
void readOperand(const InstructionRow& row, std::span<const std::uint8_t> code, Instruction& insn) {
    const std::size_t at = row.opcode.size();
    switch (row.slot) {
    case OperandSlot::None:
        break;
    case OperandSlot::Index:
        insn.displacement = row.indexWithByte || row.displacementInOpcode ? code[2] : code[at];
        if (row.indexWithByte) insn.byte = code[3];
        break;
    case OperandSlot::InParentheses:
    case OperandSlot::AfterBlank:
    case OperandSlot::AfterComma:
        if (insn.width != Width::Byte) {
            insn.word = valueOf(code.subspan(at), insn.width);
        } else if (row.relative) {
            const auto offset = static_cast<std::int8_t>(code[at]);
            insn.target = insn.address + insn.length + offset;
        } else {
            insn.byte = code[at];
        }
        break;
    }
}

// The instruction in bytes, its word operands as wide as words; after a
// suffix, the instruction that follows it.
std::optional<Instruction> decodeRow(const InstructionTable& table, std::span<const std::uint8_t> bytes,
                                     Address address, Width words, const InstructionRow* suffix = nullptr) {
    const std::size_t before = suffix ? 1 : 0;
    const auto code = bytes.subspan(before);
    if (code.empty()) return std::nullopt;
    for (const InstructionRow* candidate : table.candidates(code)) {
        const InstructionRow& row = *candidate;
        const Width width = widthIn(row, words);
        // A 24-bit word is a byte longer than the row's 16 bits.
        const auto length = static_cast<std::size_t>(row.length) + (width == Width::Long && row.width == Width::Word);
        // An instruction cut off by the end of the program is not one.
        if (code.size() < length) continue;
        if (!opcodeMatches(row, code)) continue;
        if (row.suffix != Width::None)
            return suffix ? std::nullopt : decodeRow(table, bytes, address, row.suffix, &row);
        Instruction insn;
        insn.row = &row;
        insn.address = address;
        insn.width = width;
        insn.length = static_cast<int>(before + length);
        insn.suffix = suffix;
        // A fixed count, so that no call to memcpy copies them.
        for (std::size_t i = 0; i < insn.bytes.size(); ++i) insn.bytes[i] = i < before + length ? bytes[i] : 0;
        readOperand(row, code, insn);
        return insn;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Address> Instruction::destination() const {
    switch (row->flow) {
    case Flow::Jump:
    case Flow::Branch:
    case Flow::Call:
        if (target) return target;
        if (word) return *word;
        return std::nullopt;
    case Flow::Restart:
        return row->restart;
    default:
        return std::nullopt;
    }
}

std::optional<Operand> Instruction::operand() const {
    const OperandRole role = row->role;
    if (role == OperandRole::None) return std::nullopt;
    const auto value = target ? static_cast<std::uint32_t>(*target)
                       : word ? *word
                       : displacement ? *displacement
                                      : *byte;
    return Operand{value, width, role};
}

bool anyRowFits(const InstructionTable& table, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return false;
    const int shortest = table.shortestStartingWith(bytes[0]);
    return shortest > 0 && bytes.size() >= static_cast<std::size_t>(shortest);
}

std::optional<Instruction> decode(const InstructionTable& table, std::span<const std::uint8_t> bytes,
                                  Address address, Mode mode) {
    return decodeRow(table, bytes, address, mode == Mode::Adl ? Width::Long : Width::Word);
}

}  // namespace kestrel
