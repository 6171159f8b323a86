// An instruction table (the Z80's tasm80.tab with undocumented.tab beside
// it, the eZ80's ez80.tab) as typed rows: opcode bytes, length, the text
// printed, and where and what its operand is.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "isa/accumulator.h"
#include "isa/flow.h"
#include "isa/instruction_set.h"
#include "isa/operand.h"

namespace kestrel {

// Where a row's template takes its operand.
enum class OperandSlot {
    None,
    InParentheses,  // "(*)": a port byte, or a 16-bit address read or written
    AfterBlank,     // " *": jp/call target, relative target or byte
    AfterComma,     // ",*": a 16-bit or 8-bit immediate, or a relative target
    Index,          // "(ix*)" or "(iy*)", or "ix*" of lea and pea: a signed displacement
};

// The register an index row's displacement is added to.
enum class IndexRegister : std::uint8_t { None, Ix, Iy };

// The opcode's 1 to 3 bytes, kept in the row itself.
struct Opcode {
    std::array<std::uint8_t, 3> bytes{};
    std::uint8_t count = 0;

    std::size_t size() const { return count; }
    std::uint8_t operator[](std::size_t i) const { return bytes[i]; }
    std::uint8_t front() const { return bytes[0]; }
    const std::uint8_t* begin() const { return bytes.data(); }
    const std::uint8_t* end() const { return bytes.data() + count; }
    bool operator==(const Opcode&) const = default;
};

// A template is printed in 13 columns.
inline constexpr std::size_t kTemplateWidth = 13;

struct InstructionRow {
    std::array<char, kTemplateWidth> columns{};  // the template as printed, lower case, blanks after it
    Opcode opcode;
    int length = 0;  // bytes of the whole instruction, 1 to 4, its word operand 16 bits
    OperandSlot slot = OperandSlot::None;
    std::size_t marker = 0;      // position in text of the slot's "(", " ", "," or "x"/"y"
    bool relative = false;       // jr and djnz: the operand is a target
    bool indexWithByte = false;  // ld (ix+d),n: a byte follows the displacement
    // DD CB d op and FD CB d op: the displacement stands before the last
    // opcode byte.
    bool displacementInOpcode = false;
    // What the instruction does, worked out from the template when the
    // table is read.
    Flow flow = Flow::Next;
    bool conditional = false;  // jp cc, jr cc, call cc, ret cc and djnz
    OperandRole role = OperandRole::None;
    Width width = Width::None;  // the operand's, as the row's length has it
    std::uint8_t restart = 0;   // rst: the address it calls
    IndexRegister index = IndexRegister::None;
    std::int8_t bit = -1;  // bit, set and res: the bit's number
    // A suffix prefix (".lil"): the width of the next instruction's word
    // operand; None for every other row.
    Width suffix = Width::None;
    bool undocumented = false;  // from undocumented.tab: no assembler takes its text
    AccumulatorUse accumulator = AccumulatorUse::Untouched;

    std::string_view text() const { return {columns.data(), columns.size()}; }
    bool operator==(const InstructionRow&) const = default;
};

class InstructionTable {
public:
    // Reads the table, and its set's undocumented rows when their file
    // stands in the same folder (undocumented.tab beside any table but
    // ez80.tab, whose set has none). Throws RunError when a file
    // cannot be read, when a row is not one (the message names the file,
    // the line and why), and when the table lacks a row for some first
    // byte, as a table cut short does.
    static InstructionTable load(const std::string& path);
    // The set's table from the data folder (dataDir ends in "/"), with its
    // undocumented rows when it has a file of them; checked and refused as
    // load(path) does.
    static InstructionTable load(const std::string& dataDir, InstructionSet set);
    // Builds the table from its text and that of the undocumented rows,
    // which come after every documented row (for tests and the loader).
    // Rows are checked as load checks them, but no first byte needs a row.
    // Each line is a row, a ";" comment or blank. A row is the template,
    // the opcode's hexadecimal digits and the length, parted by blanks or
    // tabs (the project's files keep TASM's columns 1, 17 and 24).
    static InstructionTable parse(std::string_view text, std::string_view undocumentedText = {});

    InstructionTable() = default;
    InstructionTable(InstructionTable&&) = default;
    InstructionTable& operator=(InstructionTable&&) = default;

    // Rows whose first opcode byte is b, in the file's order.
    std::span<const InstructionRow> rowsStartingWith(std::uint8_t b) const {
        return std::span(rows_).subspan(firstStart_[b], firstStart_[b + 1] - firstStart_[b]);
    }
    // The fewest bytes an instruction starting with b takes, or 0 when no
    // row starts with b.
    int shortestStartingWith(std::uint8_t b) const { return shortest_[b]; }
    // The rows that can match code starting with these bytes, in the
    // file's order: after a prefix byte, only those with the same second
    // byte (or none).
    std::span<const InstructionRow* const> candidates(std::span<const std::uint8_t> bytes) const;
    std::size_t size() const { return rows_.size(); }
    // The first documented row written as assembly is, its blanks as one
    // ("ld hl,*"), or null when the table has none.
    const InstructionRow* find(std::string_view assembly) const;
    // Every row: sorted by first byte, each byte's rows in the files' order.
    std::span<const InstructionRow> rows() const { return rows_; }

private:
    // The two files' texts as load reads them; throws RunError when one
    // cannot be read.
    struct Texts {
        std::string table, tablePath, undocumented, undocumentedPath;
    };
    static Texts read(const std::string& path, std::string_view undocumentedName);
    // The table of texts read, checked as load checks it.
    static InstructionTable fromTexts(const Texts& texts);
    // A table of rows already read and checked, in any order.
    static InstructionTable fromRows(std::vector<InstructionRow> rows);
    struct Source;
    static InstructionTable build(const Source& documented, const Source& undocumented);
    void index();

    // Sorted by first byte, each byte's rows in the file's order.
    std::vector<InstructionRow> rows_;
    std::array<std::uint32_t, 257> firstStart_{};
    std::array<std::uint8_t, 256> shortest_{};
    // Every row, then for each prefix byte (a first byte with rows of two
    // or more opcode bytes) its rows by second byte.
    std::vector<const InstructionRow*> candidates_;
    std::array<std::uint16_t, 256> prefixSlot_{};  // 0: no prefix, else 1 + its place in secondStart_
    std::vector<std::array<std::uint32_t, 257>> secondStart_;
    // The documented rows by their template's first character, for find.
    std::vector<std::uint32_t> byFirstCharacter_;
    std::array<std::uint32_t, 129> characterStart_{};
};

}  // namespace kestrel
