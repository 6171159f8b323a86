// The Z80 instruction table (tasm80.tab, and undocumented.tab beside it)
// as typed rows: opcode bytes, length, the text printed, and where and what
// its operand is.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

// Where a row's template takes its operand.
enum class OperandSlot {
    None,
    InParentheses,  // "(*)": a port byte, or a 16-bit address read or written
    AfterBlank,     // " *": jp/call target, relative target or byte
    AfterComma,     // ",*": a 16-bit or 8-bit immediate, or a relative target
    Index,          // "(ix*)" or "(iy*)": a signed displacement
};

// What a 16-bit operand means to the symbol passes, by the opcode's first
// byte: an address jumped to or called, or an address loaded or stored.
struct OperandRoles {
    bool jumpOrCall = false;
    bool loadAddress = false;
};

struct InstructionRow {
    std::string text;                  // the template as printed, 13 columns, lower case
    std::vector<std::uint8_t> opcode;  // 1 to 3 bytes
    int length = 0;                    // bytes of the whole instruction
    OperandSlot slot = OperandSlot::None;
    std::size_t marker = 0;            // position in text of the slot's "(", " ", "," or "x"/"y"
    bool relative = false;             // jr and djnz: the operand is a target
    bool indexWithByte = false;        // ld (ix+d),n: a byte follows the displacement
    // DD CB d op and FD CB d op: the displacement stands before the last
    // opcode byte.
    bool displacementInOpcode = false;
    OperandRoles roles;
    bool undocumented = false;  // from undocumented.tab: no assembler takes its text
};

class InstructionTable {
public:
    // Reads the table, and the undocumented rows of undocumented.tab when
    // that file stands in the same folder; a missing, unreadable or empty
    // table, or an unreadable undocumented.tab, throws RunError.
    static InstructionTable load(const std::string& path);
    // Builds the table from its text and that of the undocumented rows,
    // which come after every documented row (for tests and the loader).
    static InstructionTable parse(const std::string& text, const std::string& undocumentedText = {});

    InstructionTable() = default;
    InstructionTable(InstructionTable&&) = default;
    InstructionTable& operator=(InstructionTable&&) = default;

    // Rows whose first opcode byte is b, in the file's order.
    const std::vector<InstructionRow>& rowsStartingWith(std::uint8_t b) const { return byFirstByte_[b]; }
    // The rows that can match code starting with these bytes, in the
    // file's order: after a prefix byte, only those with the same second
    // byte (or none).
    std::span<const InstructionRow* const> candidates(std::span<const std::uint8_t> bytes) const;
    std::size_t size() const;

private:
    void addRows(const std::string& text, bool undocumented);
    void indexSecondBytes();

    using RowList = std::vector<const InstructionRow*>;
    std::array<std::vector<InstructionRow>, 256> byFirstByte_;
    std::array<RowList, 256> allByFirstByte_;
    // For prefix bytes (CB, DD, ED, FD): the candidates by second byte.
    std::array<std::unique_ptr<std::array<RowList, 256>>, 256> bySecondByte_;
};

}  // namespace kestrel
