// What decoding tells of an instruction: its length, where it sends
// execution and what its operand is, for the Z80 and eZ80 tables the
// project ships and for a few eZ80 rows of the test's own, whose words
// take 24 bits in the ADL mode and after a suffix.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/hex.h"
#include "base/run_error.h"
#include "disasm/disassembler.h"
#include "harness.h"
#include "isa/instruction.h"
#include "run/start_command.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// eZ80 rows in the table's columns: lengths as in the Z80 mode.
constexpr std::string_view kEz80Rows =
    "nop             00     1\n"
    "jr   nz,*       20     2\n"
    "ld   hl,*       21     3\n"
    "ld   (*),hl     22     3\n"
    "ld   a,(*)      3A     3\n"
    ".sis            40     1\n"
    ".lil            5B     1\n"
    "ret             C9     1\n"
    "jp   *          C3     3\n"
    "call *          CD     3\n"
    "out  (*),a      D3     2\n"
    "jp   (hl)       E9     1\n"
    "rst  28h        EF     1\n"
    "ld   (ix*),*    DD36   4\n";

// One decoding expectation: bytes and mode in, then length, flow, destination and operand out.
// nullopt means the instruction must report none.
struct Case {
    std::string bytes;
    Mode mode;
    int length;
    Flow flow;
    std::optional<Address> destination;
    std::optional<Operand> operand;
};

// Decoding happens at 0x10000 unless told otherwise, and relative targets follow from that
// address. "20FE" ends at 0x10002, and FE (−2) brings it back to 0x10000. "1800" goes to 0x10002.
void expectDecodes(const InstructionTable& table, const Case& c, Address at = 0x10000) {
    const std::string code = bytes(c.bytes);
    const auto insn = decode(table, std::span(reinterpret_cast<const std::uint8_t*>(code.data()), code.size()), at,
                             c.mode);
    // ASSERT_TRUE returns only from this helper, so a caller's loop goes on to its next case after
    // a failed decode.
    ASSERT_TRUE(insn) << c.bytes;
    EXPECT_EQ(insn->length, c.length) << c.bytes;
    EXPECT_EQ(insn->flow(), c.flow) << c.bytes;
    EXPECT_EQ(insn->destination(), c.destination) << c.bytes;
    EXPECT_EQ(insn->operand(), c.operand) << c.bytes;
}

std::optional<Instruction> decodeHex(const InstructionTable& table, const std::string& hex, Mode mode) {
    const std::string code = bytes(hex);
    // Decodes at address 0 and returns the optional itself, for tests that check for no
    // instruction or look at the row and suffix.
    return decode(table, std::span(reinterpret_cast<const std::uint8_t*>(code.data()), code.size()), 0, mode);
}

TEST(InstructionSet, Ez80WordsTakeTheWidthOfTheModeOrTheSuffix) {
    // The table comes from the rows above, whose lengths are the Z80-mode ones. Decoding must
    // widen them itself.
    const InstructionTable table = InstructionTable::parse(kEz80Rows);
    using enum Flow;
    using R = OperandRole;
    // In ADL a word operand takes three bytes, so jp is four bytes long although its row says
    // three. A suffix byte adds one more: "5BC3563412" is 5 bytes.
    const Case cases[] = {
        {"C3563412", Mode::Adl, 4, Jump, 0x123456, Operand{0x123456, Width::Long, R::Target}},
        {"C33412", Mode::Z80, 3, Jump, 0x1234, Operand{0x1234, Width::Word, R::Target}},
        {"CD563412", Mode::Adl, 4, Call, 0x123456, Operand{0x123456, Width::Long, R::Target}},
        {"21563412", Mode::Adl, 4, Next, std::nullopt, Operand{0x123456, Width::Long, R::Immediate}},
        {"22563412", Mode::Adl, 4, Next, std::nullopt, Operand{0x123456, Width::Long, R::Store}},
        {"3A3412", Mode::Z80, 3, Next, std::nullopt, Operand{0x1234, Width::Word, R::Load}},
        // .lil makes the next word 24 bits in the Z80 mode, .sis 16 in ADL.
        {"5BC3563412", Mode::Z80, 5, Jump, 0x123456, Operand{0x123456, Width::Long, R::Target}},
        {"5B21563412", Mode::Z80, 5, Next, std::nullopt, Operand{0x123456, Width::Long, R::Immediate}},
        {"40CD3412", Mode::Adl, 4, Call, 0x1234, Operand{0x1234, Width::Word, R::Target}},
        // Bytes, displacements and relative offsets keep their 8 bits.
        {"20FE", Mode::Adl, 2, Branch, 0x10000, Operand{0x10000, Width::Byte, R::Target}},
        {"D301", Mode::Adl, 2, Next, std::nullopt, Operand{0x01, Width::Byte, R::Port}},
        {"DD3605FF", Mode::Adl, 4, Next, std::nullopt, Operand{0x05, Width::Byte, R::Displacement}},
        {"EF", Mode::Adl, 1, Restart, 0x28, std::nullopt},
        {"C9", Mode::Adl, 1, Return, std::nullopt, std::nullopt},
        {"E9", Mode::Adl, 1, IndirectJump, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) expectDecodes(table, c);
}

TEST(InstructionSet, Ez80InstructionCutShortOrSuffixedTwiceIsNone) {
    const InstructionTable table = InstructionTable::parse(kEz80Rows);
    // In ADL mode, three bytes leave jp one operand byte short.
    EXPECT_FALSE(decodeHex(table, "C33412", Mode::Adl));  // a 24-bit jp needs four bytes
    // .lil asks for a 24-bit word, but only two operand bytes follow the jp.
    EXPECT_FALSE(decodeHex(table, "5BC33412", Mode::Z80));
    // A suffix with nothing after it is no instruction.
    EXPECT_FALSE(decodeHex(table, "5B", Mode::Z80));
    // .lil followed by .sis: a second suffix makes the whole sequence undecodable.
    EXPECT_FALSE(decodeHex(table, "5B40C33412", Mode::Z80));
    const auto suffixed = decodeHex(table, "5BC3563412", Mode::Z80);
    // The decoded instruction keeps its suffix, whose text starts with the suffix's name.
    ASSERT_TRUE(suffixed && suffixed->suffix);
    EXPECT_EQ(suffixed->suffix->text().substr(0, 4), ".lil");
}

TEST(InstructionSet, SuffixRowsAreTheFourOfTheEz80) {
    // .sil and .lis, each one byte long, are accepted suffix rows.
    EXPECT_NO_THROW(InstructionTable::parse(".sil            52     1\n.lis            49     1\n"));
    // Refused rows: a name outside the four suffixes, a suffix row of length 2, and a shortened
    // name. All throw RunError while parsing.
    for (const char* row : {".lll            52     1\n", ".sis            40     2\n", ".s              40     1\n"})
        EXPECT_THROW(InstructionTable::parse(row), RunError) << row;
    // An rst row whose target is not a number is refused as well.
    EXPECT_THROW(InstructionTable::parse("rst  xy         C7     1\n"), RunError);
}

// The disassembler takes the instruction set and mode it is given: Trace
// Code follows an ADL program's 24-bit jump over bytes no path reaches.
TEST(InstructionSet, TraceFollowsTheJumpsOfTheMode) {
    const InstructionTable table = InstructionTable::parse(kEz80Rows);
    // jp 0D1A889h; four nops no path reaches; ld hl,123456h; ret
    const ProgramImage image{ProgramKind{},
                             {0xC3, 0x89, 0xA8, 0xD1, 0x00, 0x00, 0x00, 0x00, 0x21, 0x56, 0x34, 0x12, 0xC9}};
    // The image starts at 0xD1A881, and the mode is set to ADL after construction so that jp reads
    // a 24-bit target.
    DisassemblyInput input{image, 0xD1A881, table, nullptr, DisassemblyOptions{}};
    input.mode = Mode::Adl;
    // A default PassObserver, so the disassembly runs without reporting progress.
    PassObserver silent;
    const auto listing = disassemble(input, silent);
    ASSERT_TRUE(listing);
    std::vector<std::string> lines;
    // Only instruction and data lines are collected; lines of any other kind are skipped.
    for (const Line& line : listing->lines) {
        if (const auto* code = std::get_if<InstructionLine>(&line))
            lines.push_back("code " + hexDigits(code->instruction.address) + " " + std::to_string(code->instruction.length));
        if (const auto* data = std::get_if<DataLine>(&line))
            lines.push_back("data " + hexDigits(data->address) + " " + std::to_string(data->count));
    }
    // jp at D1A881 is 4 bytes and ends at D1A885. The four bytes up to its target D1A889 become
    // data. ld hl takes 4 bytes up to D1A88D, where the 1-byte ret sits.
    EXPECT_EQ(lines, (std::vector<std::string>{"code D1A881 4", "data D1A885 4", "code D1A889 4", "code D1A88D 1"}));
}

// A program fits where the mode's addresses reach: the Z80's end at FFFF,
// ADL's at FFFFFF.
TEST(InstructionSet, OriginRoomIsTheModes) {
    struct Case {
        const char* origin;
        Mode mode;
        std::string problem;
    };
    // 16 bytes at FFF0 end exactly on FFFF. At FFF1 they would reach 10000, which the Z80 mode
    // refuses and ADL allows.
    const Case cases[] = {
        {"FFF0", Mode::Z80, ""},
        {"FFF1", Mode::Z80, "Origin too high: a program of 16 bytes at FFF1 runs past FFFF"},
        {"FFF1", Mode::Adl, ""},
        {"D1A881", Mode::Adl, ""},
        {"FFFFF1", Mode::Adl, "Origin too high: a program of 16 bytes at FFFFF1 runs past FFFFFF"},
    };
    for (const Case& c : cases) EXPECT_EQ(originRoomProblem(c.origin, 16, c.mode), c.problem) << c.origin;
}

// The shipped eZ80 table, in both modes and after each suffix: each kind of
// flow, operand role and width, the eZ80's own instructions among them.
TEST(InstructionSet, Ez80TableRowsSayWhatTheyDo) {
    struct Ez80Case {
        std::string bytes;
        Mode mode;
        std::string text;  // the row's template, its blanks as one
        int length;
        Flow flow;
        std::optional<Address> destination;
        std::optional<Operand> operand;
    };
    using enum Flow;
    using enum Mode;
    using R = OperandRole;
    // Short names keep the long case table to one row per line.
    constexpr Width B = Width::Byte, W = Width::Word, L = Width::Long;
    const Ez80Case cases[] = {
        {"C3563412", Adl, "jp *", 4, Jump, 0x123456, Operand{0x123456, L, R::Target}},
        {"C33412", Z80, "jp *", 3, Jump, 0x1234, Operand{0x1234, W, R::Target}},
        {"CD563412", Adl, "call *", 4, Call, 0x123456, Operand{0x123456, L, R::Target}},
        {"DC3412", Z80, "call c,*", 3, Call, 0x1234, Operand{0x1234, W, R::Target}},
        {"CA563412", Adl, "jp z,*", 4, Branch, 0x123456, Operand{0x123456, L, R::Target}},
        {"5BC3563412", Z80, "jp *", 5, Jump, 0x123456, Operand{0x123456, L, R::Target}},    // .lil
        {"52CD563412", Z80, "call *", 5, Call, 0x123456, Operand{0x123456, L, R::Target}},  // .sil
        {"40C33412", Adl, "jp *", 4, Jump, 0x1234, Operand{0x1234, W, R::Target}},          // .sis
        {"49CD3412", Adl, "call *", 4, Call, 0x1234, Operand{0x1234, W, R::Target}},        // .lis
        {"5B21563412", Adl, "ld hl,*", 5, Next, std::nullopt, Operand{0x123456, L, R::Immediate}},
        {"40DD213412", Adl, "ld ix,*", 5, Next, std::nullopt, Operand{0x1234, W, R::Immediate}},
        {"DD21563412", Adl, "ld ix,*", 5, Next, std::nullopt, Operand{0x123456, L, R::Immediate}},
        {"3A563412", Adl, "ld a,(*)", 4, Next, std::nullopt, Operand{0x123456, L, R::Load}},
        {"ED43563412", Adl, "ld (*),bc", 5, Next, std::nullopt, Operand{0x123456, L, R::Store}},
        {"ED7B3412", Z80, "ld sp,(*)", 4, Next, std::nullopt, Operand{0x1234, W, R::Load}},
        {"ED3805", Adl, "in0 a,(*)", 3, Next, std::nullopt, Operand{0x05, B, R::Port}},
        {"ED0905", Z80, "out0 (*),c", 3, Next, std::nullopt, Operand{0x05, B, R::Port}},
        {"ED6405", Adl, "tst a,*", 3, Next, std::nullopt, Operand{0x05, B, R::Immediate}},
        {"ED7405", Adl, "tstio *", 3, Next, std::nullopt, Operand{0x05, B, R::Immediate}},
        {"DD2605", Adl, "ld ixh,*", 3, Next, std::nullopt, Operand{0x05, B, R::Immediate}},
        {"ED32FB", Adl, "lea ix,ix*", 3, Next, std::nullopt, Operand{0xFB, B, R::Displacement}},
        {"ED5505", Z80, "lea iy,ix*", 3, Next, std::nullopt, Operand{0x05, B, R::Displacement}},
        {"ED66FD", Adl, "pea iy*", 3, Next, std::nullopt, Operand{0xFD, B, R::Displacement}},
        {"DD0F05", Adl, "ld (ix*),bc", 3, Next, std::nullopt, Operand{0x05, B, R::Displacement}},
        {"FD3705", Adl, "ld iy,(iy*)", 3, Next, std::nullopt, Operand{0x05, B, R::Displacement}},
        {"DD3605FF", Adl, "ld (ix*),*", 4, Next, std::nullopt, Operand{0x05, B, R::Displacement}},
        {"FDCB05CE", Adl, "set 1,(iy*)", 4, Next, std::nullopt, Operand{0x05, B, R::Displacement}},
        {"10FE", Adl, "djnz *", 2, Branch, 0x10000, Operand{0x10000, B, R::Target}},
        {"5B18FE", Z80, "jr *", 3, Jump, 0x10001, Operand{0x10001, B, R::Target}},
        {"E9", Adl, "jp (hl)", 1, IndirectJump, std::nullopt, std::nullopt},
        {"DDE9", Adl, "jp (ix)", 2, IndirectJump, std::nullopt, std::nullopt},
        {"C9", Adl, "ret", 1, Return, std::nullopt, std::nullopt},
        {"5BC9", Z80, "ret", 2, Return, std::nullopt, std::nullopt},
        {"ED4D", Adl, "reti", 2, Return, std::nullopt, std::nullopt},
        {"C0", Adl, "ret nz", 1, Next, std::nullopt, std::nullopt},
        {"EF", Adl, "rst 28h", 1, Restart, 0x28, std::nullopt},
        {"ED07", Adl, "ld bc,(hl)", 2, Next, std::nullopt, std::nullopt},
        {"ED3F", Adl, "ld (hl),ix", 2, Next, std::nullopt, std::nullopt},
        {"ED4C", Adl, "mlt bc", 2, Next, std::nullopt, std::nullopt},
        {"ED6D", Adl, "ld mb,a", 2, Next, std::nullopt, std::nullopt},
        {"EDD7", Adl, "ld hl,i", 2, Next, std::nullopt, std::nullopt},
        {"ED7E", Adl, "rsmix", 2, Next, std::nullopt, std::nullopt},
        {"ED76", Adl, "slp", 2, Next, std::nullopt, std::nullopt},
        {"ED93", Adl, "otimr", 2, Next, std::nullopt, std::nullopt},
        {"EDC3", Adl, "otirx", 2, Next, std::nullopt, std::nullopt},
        {"7F", Adl, "ld a,a", 1, Next, std::nullopt, std::nullopt},
    };
    // The shipped eZ80 table, loaded by instruction set from the data folder.
    const InstructionTable table = InstructionTable::load(dataDir(), InstructionSet::Ez80);
    for (const Ez80Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // This goes through expectDecodes at 0x10000. So djnz FE ends at 0x10002 and goes to
        // 0x10000, while the suffixed jr FE ends at 0x10003 and goes to 0x10001.
        expectDecodes(table, {c.bytes, c.mode, c.length, c.flow, c.destination, c.operand});
        const auto insn = decodeHex(table, c.bytes, c.mode);
        ASSERT_TRUE(insn);
        // The row's template must match the expected text, so each byte sequence is shown to hit
        // the intended row and not merely one of the same length.
        EXPECT_EQ(templateText(insn->row->text()), c.text);
        // No row that decodes here is marked undocumented.
        EXPECT_FALSE(insn->row->undocumented);
    }
}

// What the eZ80 lacks of the Z80 decodes to nothing: sll, the DD CB forms
// that also load a register, ED's mirrors and in f,(c); ld b,b and its
// like are the suffixes.
TEST(InstructionSet, Ez80TableLacksWhatTheEz80Lacks) {
    const InstructionTable table = InstructionTable::load(dataDir(), InstructionSet::Ez80);
    // The same table is loaded again by file path, so both ways of loading can be compared.
    const InstructionTable byPath = InstructionTable::load(dataDir() + "ez80.tab");
    for (const char* hex : {"CB30", "CB37", "DDCB0500", "FDCB05C7", "ED70", "ED71", "ED63563412", "ED6B563412",
                            "DD00", "ED30"}) {
        // Each sequence must decode to nothing in both ADL and Z80 mode.
        for (const Mode mode : {Mode::Adl, Mode::Z80}) EXPECT_FALSE(decodeHex(table, hex, mode)) << hex;
    }
    // Every row is the eZ80's own, though the Z80's undocumented rows lie
    // beside it, however the table is named.
    for (const InstructionTable* t : {&table, &byPath})
        EXPECT_TRUE(std::none_of(t->rows().begin(), t->rows().end(), [](const InstructionRow& r) { return r.undocumented; }));
    // Loading by set and loading by path give tables of the same size.
    EXPECT_EQ(byPath.size(), table.size());
    // Each of the four suffix bytes opens a row that carries a suffix width rather than
    // Width::None.
    for (const char* hex : {"40", "49", "52", "5B"})
        EXPECT_NE(table.rowsStartingWith(static_cast<std::uint8_t>(bytes(hex)[0])).front().suffix, Width::None) << hex;
}

// The shipped table: each kind of flow and operand, the undocumented rows
// with the rest.
TEST(InstructionSet, Z80RowsSayWhatTheyDo) {
    using enum Flow;
    using R = OperandRole;
    // ret nz yields Next, while ret, reti and the undocumented ED55 yield Return. The
    // index-register jump (FDE9) is an IndirectJump with no destination.
    const Case cases[] = {
        {"C33412", Mode::Z80, 3, Jump, 0x1234, Operand{0x1234, Width::Word, R::Target}},
        {"D23412", Mode::Z80, 3, Branch, 0x1234, Operand{0x1234, Width::Word, R::Target}},
        {"DC3412", Mode::Z80, 3, Call, 0x1234, Operand{0x1234, Width::Word, R::Target}},
        {"10FE", Mode::Z80, 2, Branch, 0x10000, Operand{0x10000, Width::Byte, R::Target}},
        {"1800", Mode::Z80, 2, Jump, 0x10002, Operand{0x10002, Width::Byte, R::Target}},
        {"C0", Mode::Z80, 1, Next, std::nullopt, std::nullopt},  // ret nz: a trace goes on
        {"C9", Mode::Z80, 1, Return, std::nullopt, std::nullopt},
        {"ED4D", Mode::Z80, 2, Return, std::nullopt, std::nullopt},
        {"ED55", Mode::Z80, 2, Return, std::nullopt, std::nullopt},
        {"FDE9", Mode::Z80, 2, IndirectJump, std::nullopt, std::nullopt},
        {"FF", Mode::Z80, 1, Restart, 0x38, std::nullopt},
        {"2A3412", Mode::Z80, 3, Next, std::nullopt, Operand{0x1234, Width::Word, R::Load}},
        {"ED433412", Mode::Z80, 4, Next, std::nullopt, Operand{0x1234, Width::Word, R::Store}},
        {"FD213412", Mode::Z80, 4, Next, std::nullopt, Operand{0x1234, Width::Word, R::Immediate}},
        {"3E41", Mode::Z80, 2, Next, std::nullopt, Operand{0x41, Width::Byte, R::Immediate}},
        {"DB01", Mode::Z80, 2, Next, std::nullopt, Operand{0x01, Width::Byte, R::Port}},
        {"FDCBF046", Mode::Z80, 4, Next, std::nullopt, Operand{0xF0, Width::Byte, R::Displacement}},
        {"43", Mode::Z80, 1, Next, std::nullopt, std::nullopt},
    };
    // The documented and undocumented texts are parsed into one table, each row keeping its
    // undocumented mark.
    const InstructionTable table = InstructionTable::parse(dataFile("tasm80.tab"), dataFile("undocumented.tab"));
    for (const Case& c : cases) expectDecodes(table, c);
    // ED55 comes from the undocumented text and ED45 from the documented one. So a row's mark
    // follows the text it was parsed from.
    EXPECT_TRUE(decodeHex(table, "ED55", Mode::Z80)->row->undocumented);
    EXPECT_FALSE(decodeHex(table, "ED45", Mode::Z80)->row->undocumented);
}

}  // namespace
