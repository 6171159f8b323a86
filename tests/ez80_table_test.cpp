// The eZ80 table checked against assemblers that know nothing of it: every
// row's bytes, alone and after each suffix, in the ADL and the Z80 mode,
// decoded by Kestrel to that row, and the text written from what was
// decoded assembled back to the same bytes by binutils' eZ80 assembler and
// by spasm-ng -E.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "base/hex.h"
#include "harness.h"
#include "isa/instruction.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

const InstructionTable& ez80Table() {
    static const InstructionTable table = InstructionTable::load(dataDir(), InstructionSet::Ez80);
    return table;
}

// Rows binutils takes in the ADL mode only ("ADL mode instruction"); the
// eZ80 and spasm-ng have them in both.
constexpr std::array<std::string_view, 4> kBinutilsAdlOnly = {"ld mb,a", "ld a,mb", "ld i,hl", "ld hl,i"};

bool binutilsAdlOnly(const InstructionRow& row) {
    const std::string text = templateText(row.text());
    return std::find(kBinutilsAdlOnly.begin(), kBinutilsAdlOnly.end(), text) != kBinutilsAdlOnly.end();
}

// The decoded instruction as both assemblers read it: the suffix after the
// mnemonic, numbers in decimal, a displacement signed, a relative target
// from the label start at 0 (binutils counts $ of a suffixed jr from the
// byte after the suffix, spasm-ng from the suffix).
std::string assemblyOf(const Instruction& insn) {
    std::string text = templateText(insn.row->text());
    if (insn.suffix) text.insert(text.find(' ') == std::string::npos ? text.size() : text.find(' '), templateText(insn.suffix->text()));
    std::vector<std::string> values;
    if (insn.displacement) values.push_back(std::to_string(static_cast<std::int8_t>(*insn.displacement)));
    if (insn.byte) values.push_back(std::to_string(*insn.byte));
    if (insn.word) values.push_back(std::to_string(*insn.word));
    if (insn.target) values.push_back("start+" + std::to_string(*insn.target));
    if (!values.empty() && insn.displacement && values[0][0] != '-') values[0].insert(0, "+");
    for (const std::string& value : values) text.replace(text.find('*'), 1, value);
    return text;
}

// The bytes of a row with its operands, after the suffix when there is
// one: displacement +5 or -5, byte 18, word 123456h (1234h when the mode
// and suffix make words 16 bits), relative offset 5.
std::string rowBytes(const InstructionRow& row, const InstructionRow* suffix, Mode mode, bool negative) {
    std::string out;
    if (suffix) out += static_cast<char>(suffix->opcode.front());
    for (const std::uint8_t b : row.opcode) out += static_cast<char>(b);
    const bool longWords = suffix ? suffix->suffix == Width::Long : mode == Mode::Adl;
    const char displacement = negative ? static_cast<char>(0xFB) : 0x05;
    if (row.displacementInOpcode) out.insert(out.size() - 1, 1, displacement);
    else if (row.slot == OperandSlot::Index) out += displacement;
    const int operandBytes = row.length - static_cast<int>(row.opcode.size()) - (row.slot == OperandSlot::Index ? 1 : 0);
    if (row.displacementInOpcode) return out;
    if (operandBytes == 2) out += longWords ? bytes("563412") : bytes("3412");
    else if (operandBytes == 1) out += row.relative ? '\x05' : '\x12';
    return out;
}

// Every row's instruction in one program, each after the suffix, decoded
// one after the other: the program's bytes and the source written from
// what was decoded. A row that does not decode to itself fails the test.
struct Program {
    std::string bytes;
    std::string source;
    std::vector<std::string> rows;  // each instruction's text, for the message that names the first to differ
    std::vector<std::size_t> lengths;
};

Program everyRow(Mode mode, const InstructionRow* suffix, bool binutils) {
    Program p;
    p.source = "start:\n";
    bool negative = false;
    for (const InstructionRow& row : ez80Table().rows()) {
        if (row.suffix != Width::None || (binutils && mode == Mode::Z80 && binutilsAdlOnly(row))) continue;
        const std::string code = rowBytes(row, suffix, mode, negative = !negative);
        const auto span = std::span(reinterpret_cast<const std::uint8_t*>(code.data()), code.size());
        const auto insn = decode(ez80Table(), span, static_cast<Address>(p.bytes.size()), mode);
        if (!insn || insn->row != &row || insn->length != static_cast<int>(code.size())) {
            std::string hex;
            appendHexBytes(hex, span);
            ADD_FAILURE() << hex << " does not decode to its row " << templateText(row.text());
            continue;
        }
        const std::string text = assemblyOf(*insn);
        p.bytes += code;
        p.source += " " + text + "\n";
        p.rows.push_back(text);
        p.lengths.push_back(code.size());
    }
    return p;
}

// The first instruction whose bytes differ in made.
std::string firstDifferent(const Program& p, const std::string& made) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        if (made.compare(at, p.lengths[i], p.bytes, at, p.lengths[i]) != 0)
            return p.rows[i] + " at byte " + std::to_string(at);
        at += p.lengths[i];
    }
    return made.size() == p.bytes.size() ? "none" : "the lengths differ";
}

struct Variant {
    Mode mode;
    const char* suffix;  // "" for none
};

std::string variantName(const Variant& v) { return (v.mode == Mode::Adl ? "ADL" : "Z80") + std::string(" ") + v.suffix; }

const InstructionRow* suffixRow(const char* name) {
    return *name ? ez80Table().find(name) : nullptr;
}

constexpr Variant kVariants[] = {
    {Mode::Adl, ""},     {Mode::Z80, ""},     {Mode::Adl, ".sis"}, {Mode::Adl, ".lis"}, {Mode::Adl, ".sil"},
    {Mode::Adl, ".lil"}, {Mode::Z80, ".sis"}, {Mode::Z80, ".lis"}, {Mode::Z80, ".sil"}, {Mode::Z80, ".lil"},
};

// Every row's program in each mode and after each suffix, assembled from
// its source by the assembler, makes the program's bytes again. The rows
// binutils takes in the ADL mode only are left out of its Z80 mode.
void expectEveryRowAssemblesBack(bool binutils,
                                 const std::function<std::string(const TempDir&, const std::string&, Mode)>& assemble) {
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(variantName(v));
        const Program p = everyRow(v.mode, suffixRow(v.suffix), binutils);
        TempDir work;
        const std::string made = assemble(work, p.source, v.mode);
        EXPECT_TRUE(made == p.bytes) << "first instruction that differs: " << firstDifferent(p, made);
    }
}

TEST(Ez80Table, BinutilsAssemblesEveryRowDecodedBackToItsBytes) {
    if (const auto missing = binutilsEz80Missing()) GTEST_SKIP() << *missing;
    expectEveryRowAssemblesBack(true, assembleBinutilsEz80);
}

TEST(Ez80Table, SpasmAssemblesEveryRowDecodedBackToItsBytes) {
    if (const auto missing = spasmMissing()) GTEST_SKIP() << *missing;
    expectEveryRowAssemblesBack(false, [](const TempDir& work, const std::string& source, Mode mode) {
        const std::string head = std::string(" .assume adl=") + (mode == Mode::Adl ? "1" : "0") + "\n .org 0\n";
        return assembleSpasm(work, head + source, "prog.bin", InstructionSet::Ez80);
    });
}

}  // namespace
