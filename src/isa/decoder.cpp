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

// The row's length with its words as wide as words: a 24-bit word is a
// byte longer than the row's 16 bits.
std::size_t lengthOf(const InstructionRow& row, Width words) {
    return static_cast<std::size_t>(row.length) + (row.width == Width::Word && words == Width::Long ? 1 : 0);
}

// The little-endian value of the operand's bytes.
std::uint32_t valueOf(std::span<const std::uint8_t> b, Width width) {
    const std::uint32_t word = b[0] | b[1] << 8;
    return width == Width::Long ? word | b[2] << 16 : word;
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

// The first row that matches the bytes with words as wide as words, or
// null.
const InstructionRow* matchingRow(const InstructionTable& table, std::span<const std::uint8_t> code, Width words) {
    if (code.empty()) return nullptr;
    for (const InstructionRow* row : table.candidates(code)) {
        // An instruction cut off by the end of the program is not one.
        if (code.size() >= lengthOf(*row, words) && opcodeMatches(*row, code)) return row;
    }
    return nullptr;
}

// The instruction of row at the start of bytes, after the suffix when
// there is one.
Instruction instruction(const InstructionRow& row, std::span<const std::uint8_t> bytes, Address address, Width words,
                        const InstructionRow* suffix) {
    Instruction insn;
    insn.row = &row;
    insn.address = address;
    insn.width = widthIn(row, words);
    insn.suffix = suffix;
    const std::size_t before = suffix ? 1 : 0;
    const std::size_t length = before + lengthOf(row, words);
    insn.length = static_cast<int>(length);
    for (std::size_t i = 0; i < length; ++i) insn.bytes[i] = bytes[i];
    readOperand(row, bytes.subspan(before), insn);
    return insn;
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
    Width words = mode == Mode::Adl ? Width::Long : Width::Word;
    const InstructionRow* suffix = nullptr;
    // After a suffix, the instruction that follows it, its words as wide as
    // the suffix says; a second suffix makes none.
    for (std::size_t before = 0; before < 2; ++before) {
        const InstructionRow* row = matchingRow(table, bytes.subspan(before), words);
        if (!row || (suffix && row->suffix != Width::None)) return std::nullopt;
        if (row->suffix == Width::None) return instruction(*row, bytes, address, words, suffix);
        suffix = row;
        words = row->suffix;
    }
    return std::nullopt;
}

}  // namespace kestrel
