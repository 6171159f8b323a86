#include "isa/row_meaning.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/hex.h"

namespace kestrel {

namespace {

constexpr std::array<std::string_view, 8> kConditions = {"nz", "z", "nc", "c", "po", "pe", "p", "m"};

bool isCondition(std::string_view s) { return std::find(kConditions.begin(), kConditions.end(), s) != kConditions.end(); }

// The template as a mnemonic and its comma-parted operands. After a
// mnemonic and a blank, 13 columns leave room for at most 6 operands: they
// are kept in place rather than allocated, as each start reads every row.
struct Assembly {
    std::string_view mnemonic;
    std::array<std::string_view, kTemplateWidth / 2> operandSlots;
    std::size_t operandCount = 0;

    std::span<const std::string_view> operands() const { return {operandSlots.data(), operandCount}; }
};

Assembly assemblyOf(std::string_view text) {
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    const std::size_t blank = text.find(' ');
    Assembly a{text.substr(0, blank), {}};
    if (blank == std::string_view::npos) return a;
    std::string_view rest = text.substr(text.find_first_not_of(' ', blank));
    for (std::size_t comma = rest.find(','); comma != std::string_view::npos; comma = rest.find(',')) {
        a.operandSlots[a.operandCount++] = rest.substr(0, comma);
        rest = rest.substr(comma + 1);
    }
    a.operandSlots[a.operandCount++] = rest;
    return a;
}

bool hasStar(std::string_view operand) { return operand.find('*') != std::string_view::npos; }

// Why the rst row names no address ("" when it names one, and r has it):
// "rst 28h".
std::string readRestart(const Assembly& a, InstructionRow& r) {
    std::string_view digits = a.operandCount == 0 ? std::string_view() : a.operands().front();
    if (!digits.empty() && digits.back() == 'h') digits.remove_suffix(1);
    if (digits.size() != 2 || hexDigitValue(digits[0]) < 0 || hexDigitValue(digits[1]) < 0)
        return "rst names no address, as rst 28h does";
    r.restart = static_cast<std::uint8_t>(hexDigitValue(digits[0]) * 16 + hexDigitValue(digits[1]));
    return {};
}

std::string readFlow(const Assembly& a, InstructionRow& r) {
    const std::string_view m = a.mnemonic;
    const bool conditional = a.operandCount == 2 && isCondition(a.operands().front());
    if (m == "jp" || m == "jr") {
        const bool throughRegister = m == "jp" && a.operandCount > 0 && !hasStar(a.operands().back());
        r.flow = throughRegister ? Flow::IndirectJump : conditional ? Flow::Branch : Flow::Jump;
        r.conditional = conditional;
    } else if (m == "djnz") {
        r.flow = Flow::Branch;
        r.conditional = true;
    } else if (m == "call") {
        r.flow = Flow::Call;
        r.conditional = conditional;
    } else if (m == "ret") {
        r.conditional = a.operandCount > 0;
        r.flow = r.conditional ? Flow::Next : Flow::Return;
    } else if (m == "reti" || m == "retn") {
        r.flow = Flow::Return;
    } else if (m == "rst") {
        r.flow = Flow::Restart;
        return readRestart(a, r);
    }
    return {};
}

// The operand's role and width, by its slot, the mnemonic and the bytes
// after the opcode: an address in parentheses is read when it stands
// after the comma and written when before it.
void readRole(const Assembly& a, InstructionRow& r) {
    const int operandBytes = r.length - static_cast<int>(r.opcode.size());
    r.width = operandBytes >= 2 ? Width::Word : Width::Byte;
    if (r.slot == OperandSlot::Index) {
        r.role = OperandRole::Displacement;
        r.width = Width::Byte;
    } else if (r.relative || a.mnemonic == "jp" || a.mnemonic == "call") {
        r.role = OperandRole::Target;
    } else if (r.slot == OperandSlot::InParentheses) {
        const bool first = a.operandCount > 1 && hasStar(a.operands().front());
        r.role = r.width == Width::Byte ? OperandRole::Port : first ? OperandRole::Store : OperandRole::Load;
    } else {
        r.role = OperandRole::Immediate;
    }
}

void readIndexAndBit(const Assembly& a, InstructionRow& r) {
    // The register the displacement is added to: "(ix*)", or lea's and
    // pea's "ix*".
    for (const std::string_view operand : a.operands()) {
        if (operand.starts_with("(ix") || operand == "ix*") r.index = IndexRegister::Ix;
        if (operand.starts_with("(iy") || operand == "iy*") r.index = IndexRegister::Iy;
    }
    const bool bitOperation = a.mnemonic == "bit" || a.mnemonic == "set" || a.mnemonic == "res";
    if (bitOperation && a.operandCount > 0 && a.operands().front().size() == 1) {
        const char digit = a.operands().front()[0];
        if (digit >= '0' && digit <= '7') r.bit = static_cast<std::int8_t>(digit - '0');
    }
}

// What the instruction does with a. The table writes the accumulator of
// sub, and, xor and or as their one operand's implied first ("sub *"), and
// "or a" and "and a" leave a as it was.
AccumulatorUse readAccumulator(const Assembly& a) {
    const std::string_view m = a.mnemonic;
    const auto ops = a.operands();
    if (m == "cp") return AccumulatorUse::Compared;
    if (m == "neg" || m == "cpl" || m == "daa" || m == "rla" || m == "rra" || m == "rlca" || m == "rrca" ||
        m == "rld" || m == "rrd")
        return AccumulatorUse::Changed;
    if (ops.empty()) return AccumulatorUse::Untouched;
    const bool onlyA = ops.size() == 1 && ops.front() == "a";
    if ((m == "and" || m == "or") && onlyA) return AccumulatorUse::Untouched;
    if ((m == "sub" || m == "and" || m == "xor" || m == "or") && ops.size() == 1) return AccumulatorUse::Changed;
    if ((m == "pop" || m == "ex") && ops.front() == "af") return AccumulatorUse::Changed;
    if ((m == "set" || m == "res") && ops.back() == "a") return AccumulatorUse::Changed;
    if (m == "bit" || m == "out" || m == "tst") return AccumulatorUse::Untouched;
    return ops.front() == "a" ? AccumulatorUse::Changed : AccumulatorUse::Untouched;
}

// ".sis" and ".lis" give the next instruction a 16-bit word operand, ".sil"
// and ".lil" a 24-bit one.
std::string readSuffix(std::string_view mnemonic, InstructionRow& r) {
    if (mnemonic.size() != 4 || mnemonic[2] != 'i' || (mnemonic[1] != 's' && mnemonic[1] != 'l') ||
        (mnemonic[3] != 's' && mnemonic[3] != 'l'))
        return "suffix \"" + std::string(mnemonic) + "\" is none of .sis, .lis, .sil and .lil";
    if (r.length != 1 || r.opcode.size() != 1) return "a suffix is one byte";
    r.suffix = mnemonic[3] == 'l' ? Width::Long : Width::Word;
    return {};
}

}  // namespace

std::string addMeaning(InstructionRow& r) {
    const Assembly a = assemblyOf(r.text());
    if (a.mnemonic.starts_with('.')) return readSuffix(a.mnemonic, r);
    if (std::string problem = readFlow(a, r); !problem.empty()) return problem;
    if (r.slot != OperandSlot::None) readRole(a, r);
    readIndexAndBit(a, r);
    r.accumulator = readAccumulator(a);
    return {};
}

}  // namespace kestrel
