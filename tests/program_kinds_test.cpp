// What kind of program a file holds and where its code starts: the body's
// length from the variable header, squished or hex text by the whole body,
// shell headers of hex-text programs, Venus, MirageOS and DoorsCS headers,
// and programs that are no Z80 machine code. Each program is written in
// TASM syntax, assembled with z80asm and wrapped in a link file; the
// finished source must assemble back to the program's exact bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "run/selection.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// Two upper-case digits a byte.
std::string digitsOf(const std::string& program) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : program) {
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 15];
    }
    return text;
}

// The program as a calculator's hex text: 16 digits a line, then the End,
// 0000 and End lines.
std::string hexText(const std::string& program) {
    const std::string digits = digitsOf(program);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); i += 16) text += (i > 0 ? "\x3F" : "") + digits.substr(i, 16);
    return text + "\x3F\xD4\x3F" "0000\x3F\xD4";
}

struct KindCase {
    const char* what;
    const char* name;       // the extension chooses the calculator
    const char* program;    // TASM source, from the origin on
    bool asHexText = false;  // the TI-83 Plus token stays bytes before the digits
    const char* status;     // what selecting the file says
    std::vector<std::string> lines;  // consecutive lines of the finished source
};

// The link file of an assembled program: a TI-83 Plus one with its header,
// a hex text with the token BB 6C before the digits.
std::string linkFileOf(const std::string& name, const std::string& program, bool asHexText) {
    const bool plus = name.ends_with(".8xp");
    if (!asHexText) return linkFile(plus ? "83" : name.ends_with(".82p") ? "82" : "83", program, plus);
    if (!plus) return linkFile("83", hexText(program));
    return linkFile("83", plusBody(hexText(program.substr(2)), false), true);
}

// The bytes the finished source stands for: the program without the TI-83
// Plus token.
std::string codeOf(const std::string& name, const std::string& program) {
    return name.ends_with(".8xp") ? program.substr(2) : program;
}

void expectLinesInOrder(const std::string& source, const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = linesOf(source);
    const auto at = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
    EXPECT_NE(at, lines.end()) << "lines not found in order, first: " << expected.front() << "\n" << source;
}

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.what; }

class ProgramKinds : public FixedTrailerTime, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ProgramKinds, StatusLinesAndTheSameBytesBack) {
    if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    const KindCase& c = GetParam();
    TempDir work, dir;
    const std::string program = assembleTasm(work, c.program);
    ASSERT_FALSE(program.empty());
    const std::string file = linkFileOf(c.name, program, c.asHexText);
    const RunOutput out = runFile(dir, c.name, file, [](RunRequest& r) { r.options.saveUnsquished = true; });
    ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
    EXPECT_EQ(selectFile(dir.path + c.name, c.name).status, c.status);
    EXPECT_NE(std::find(out.statuses.begin(), out.statuses.end(), c.status), out.statuses.end());
    expectLinesInOrder(out.src, c.lines);
    TempDir again;
    EXPECT_EQ(assembleTasm(again, out.src), codeOf(c.name, program)) << out.src;
    // Save Unsquished writes the program's bytes, nothing after them.
    const std::string base = std::string(c.name).substr(0, std::string(c.name).find('.'));
    if (!c.asHexText) {
        EXPECT_EQ(dir.read(base + ".txt"), digitsOf(codeOf(c.name, program)));
    }
}

// A DoorsCS program: its header's pointers lead to an icon of 32 bytes and
// the description, and the jr to the code after them.
const char* const kDoorsCs =
    " .org 9D93h\n .db 0BBh, 6Dh\n xor d\n ret\n jr start\n .dw desc\n .db 7, 0\n .dw icon\n .dw 0\n"
    "icon:\n .db 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh\n .db 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh, 0AAh\ndesc:\n .db \"Game\", 0\nstart:\n ld hl, desc\n ret\n";

const KindCase kKindCases[] = {
    // The body ends where the variable header says: an instruction cut by
    // the end is data, not completed by the checksum (12 34 in linkFile).
    {"cut call at the end of a TI-83 Plus program", "cut.8xp",
     " .org 9D93h\n .db 0BBh, 6Dh\n ld a, 1\n .db 0CDh, 34h\n",
     false, "TI-83+ Program", {"     ld   a, 01h", "     .db  0CDh"}},
    // Squished programs opening with bytes that are hex digits.
    {"scf first", "scf.83p", " .org 9327h\n scf\n ret\n", false, "TI-83 Program", {"     scf          ", "     ret          "}},
    {"ld sp,nn first", "sp.83p", " .org 9327h\n ld sp, 3030h\n jr nc, $\n", false, "TI-83 Program",
     {"     ld   sp, 03030h"}},
    // Hex-text programs get their shell header like squished ones.
    {"hex-text TI-83 ION program", "ionhex.83p",
     " .org 9327h\n xor a\n jr nc, start\n .db \"Ion\", 0\nstart:\n ld hl, 9335h\n ret\n", true,
     "TI-83 Program      ION File",
     {"     jr   nc, Label1", "", "Description:", "     .db  \"Ion\", 00h", "", "Label1:"}},
    {"hex-text TI-83 Plus ION program", "ionhex.8xp",
     " .org 9D93h\n .db 0BBh, 6Ch\n ret\n jr nc, start\n .db \"Ion\", 0\nstart:\n ld hl, 9DA0h\n ret\n", true,
     "TI-83+ Program      ION File",
     {"     jr   nc, Label1", "", "Description:", "     .db  \"Ion\", 00h", "", "Label1:"}},
    {"Venus program", "venus.83p",
     " .org 9329h\n .db 0E7h, 39h, 5Fh, 5Bh, 56h, 3Fh, 0\n ld a, 1\n ld (flag), a\n ret\nflag:\n .db 0\n", false,
     "TI-83 Program      Venus Program",
     {".org        9329h", "", "     .db  0E7h, 39h, 5Fh, 5Bh, 56h, 3Fh, 00h       ; Venus: Send(9prgm", "",
      "Label1:", "     ld   a, 01h", "     ld   (Str1),a   "}},
    {"MirageOS program", "mirage.8xp",
     " .org 9D93h\n .db 0BBh, 6Dh\n ret\n .db 1\n"
     " .db 0FFh, 0FEh, 80h, 02h, 80h, 02h, 80h, 02h, 80h, 02h, 80h, 02h, 80h, 02h, 80h, 02h\n"
     " .db 80h, 02h, 80h, 02h, 80h, 02h, 80h, 02h, 80h, 02h, 80h, 02h, 0FFh, 0FEh\n"
     " .db \"Demo\", 0\n ld hl, 9D95h\n ret\n",
     false, "TI-83+ Program      MirageOS Program",
     {".org        9D95h", "", "     ret           ; MirageOS", "     .db   1       ; MirageOS",
      "     .db  11111111b, 11111110b       ; Icon", "     .db  10000000b, 00000010b"}},
    {"MirageOS description and code", "mirage2.8xp",
     " .org 9D93h\n .db 0BBh, 6Dh\n ret\n .db 1\n .block 30\n .db \"Demo\", 0\n ld hl, 9D95h\n ret\n", false,
     "TI-83+ Program      MirageOS Program",
     {"     .db  00000000b, 00000000b", "", "Description:", "     .db  \"Demo\", 00h", "", "Label1:",
      "     ld   hl, 09D95h"}},
    {"DoorsCS program", "dcs.8xp",
     kDoorsCs,
     false, "TI-83+ Program      DoorsCS Program",
     {"     xor  d        ; DoorsCS", "     ret           ; DoorsCS", "     jr   Label1",
      "     .dw  Description       ; Description", "     .dw  00007h       ; Version", "     .dw  Icon",
      "     .dw  00000h       ; Libraries (ALE)", "", "Icon:", "     .db  10101010b, 10101010b       ; Icon"}},
    {"DoorsCS description and code", "dcs2.8xp",
     kDoorsCs,
     false, "TI-83+ Program      DoorsCS Program",
     {"", "Description:", "     .db  \"Game\", 00h", "", "Label1:", "     ld   hl, Description"}},
    // A TI-83 C9 01 is an ION module, as before.
    {"TI-83 ION module", "mod.83p", " .org 8265h\n ret\n .db 1\n ld a, 2\n ret\n", false,
     "TI-83 Program      ION Module", {"     ret           ; ION MODULE", "     .db   1       ; ION MODULE"}},
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramKinds, ::testing::ValuesIn(kKindCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

// A TI-83 Plus program variable that holds no Z80 code is refused by its
// own text, and nothing is written; a Devpac83 file, whose second byte is
// not the token's, is code when a shell header follows.
TEST(ProgramContent, RefusedUnlessMachineCode) {
    struct Case {
        const char* what;
        std::string body;
        RunEnd end;
        std::string status;
    };
    const Case cases[] = {
        {"TI-BASIC", bytes("DE 2A 48 49 2A 3F"), RunEnd::InvalidFile, "TI-BASIC program: not machine code"},
        {"Axe source", bytes("3A 45 49 54 3F"), RunEnd::InvalidFile, "TI-BASIC program: not machine code"},
        {"BB 6A, not the assembly token", bytes("BB 6A C9"), RunEnd::InvalidFile, "TI-BASIC program: not machine code"},
        {"TI-84 Plus CE", bytes("EF 7B 21 00 00 00 C9"), RunEnd::Done, "TI-84+CE Program"},
        {"TI-84 Plus C Silver Edition", bytes("EF 69 21 00 00 C9"), RunEnd::InvalidFile,
         "TI-84 Plus C Silver Edition program: its Z80 code is not supported"},
        {"Devpac83 ION program", bytes("BB 06 C9 30 41 00 C9"), RunEnd::Done, "TI-83+ Program      ION File"},
        {"squished", plusBody(bytes("C9")), RunEnd::Done, "TI-83+ Program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = linkFile("83", c.body, true);
        EXPECT_EQ(selectFile((dir.write("p.8xp", file), dir.path + "p.8xp"), "p.8xp").status, c.status);
        const RunOutput out = runFile(dir, "p.8xp", file);
        EXPECT_EQ(out.result.end, c.end);
        if (c.end == RunEnd::Done) continue;
        EXPECT_EQ(out.result.message, c.status);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"p.8xp"});
    }
}

}  // namespace
