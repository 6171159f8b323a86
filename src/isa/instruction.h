// One decoded instruction: its row, its bytes and its operand's value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/address.h"
#include "isa/instruction_table.h"

namespace kestrel {

// The little-endian word the first two bytes hold.
inline std::uint16_t wordOf(std::span<const std::uint8_t> w) { return static_cast<std::uint16_t>(w[0] | (w[1] << 8)); }

// A suffix, two prefix bytes, an opcode and a 24-bit operand.
inline constexpr std::size_t kLongestInstruction = 6;

struct Instruction {
    const InstructionRow* row = nullptr;
    Address address = 0;

    // The operand, by its kind; at most one of word, byte, target and
    // displacement is set, except ld (ix+d),n with displacement and byte.
    std::optional<Address> target;             // where jr or djnz goes
    std::optional<std::uint32_t> word;         // a 16-bit (or 24-bit) immediate or address
    std::optional<std::uint8_t> byte;          // an 8-bit immediate or port
    std::optional<std::uint8_t> displacement;  // the index byte as stored
    Width width = Width::None;                 // the operand's: a mode or suffix widens a word
    const InstructionRow* suffix = nullptr;    // the suffix prefix before it, if any

    std::array<std::uint8_t, kLongestInstruction> bytes{};
    int length = 0;

    std::span<const std::uint8_t> code() const { return {bytes.data(), static_cast<std::size_t>(length)}; }
    Flow flow() const { return row->flow; }
    // Where a jump, branch, call or restart goes; nothing for other flows.
    std::optional<Address> destination() const;
    // The operand with its value, width and role, when the row has one (the
    // displacement of ld (ix+d),n).
    std::optional<Operand> operand() const;
};

// True when some row for the first byte fits in the bytes that are left:
// only then is the byte tried as an instruction at all.
bool anyRowFits(const InstructionTable& table, std::span<const std::uint8_t> bytes);

// The first row of the table that matches the bytes at address, or nothing
// when no row matches or the instruction would run past the end. In the
// ADL mode, or after a suffix that says so, a word operand takes 24 bits.
std::optional<Instruction> decode(const InstructionTable& table, std::span<const std::uint8_t> bytes,
                                  Address address, Mode mode);

}  // namespace kestrel
