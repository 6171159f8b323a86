// TI-84 Plus CE programs: told from the TI-83 Plus's by their EF 7B token,
// disassembled as eZ80 code in the ADL mode with the CE's 24-bit names, and
// written for spasm-ng, whose eZ80 mode builds them back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace fs = std::filesystem;

namespace {

// call _ClrLCDFull / ld hl,Str1 / call _PutS / ld (mpLcdCtrl),a /
// set textInverse,(iy+textFlags) / ld.sis hl,1234h / jp _JErrorNo /
// Str1: "HI",0 -- loaded at D1A881h.
const std::string kProgram = "CD080802 219DA8D1 CDC00702 321800E3 FDCB05DE 40213412 C32C0102 484900";

std::string ceFile(const std::string& code) { return linkFile("83", bytes("EF 7B " + code), true); }

RunOutput runCe(const TempDir& dir, const std::string& file, SourceSyntax syntax = SourceSyntax::Spasm) {
    return runFile(dir, "prog.8xp", file, [&](RunRequest& r) {
        r.options.ti83PlusEquates = true;
        r.options.disassembly.traceCode = true;
        r.options.syntax = syntax;
    });
}

bool holdsLine(const std::string& text, const std::string& line) {
    const std::vector<std::string> lines = linesOf(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(CeProgram, WrittenWithItsTokensNamesAndSixDigitAddresses) {
    TempDir dir;
    const RunOutput out = runCe(dir, ceFile(kProgram));
    ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
    EXPECT_NE(std::find(out.statuses.begin(), out.statuses.end(), "TI-84+CE Program"), out.statuses.end());
    const std::vector<std::string> source = {
        "; #include \"ti84pce.inc\" has the names below",
        "userMem .equ 0D1A881h",
        "tExtTok .equ 0EFh",
        "tAsm84CeCmp .equ 7Bh",
        "_ClrLCDFull .equ 020808h",
        "_PutS .equ 0207C0h",
        "mpLcdCtrl .equ 0E30018h",
        "textFlags .equ 0005h",
        "textInverse .equ 0003h",
        "_JErrorNo .equ 02012Ch",
        "",
        ".assume ADL=1",
        ".org        userMem-2",
        ".db         tExtTok,tAsm84CeCmp",
        "",
        "     call _ClrLCDFull",
        "     ld   hl, Str1",
        "     call _PutS",
        "     ld   (mpLcdCtrl),a   ",
        "     set  textInverse,(iy+textFlags)",
        "     ld.sis hl, 01234h",
        "     jp   _JErrorNo",
        "",
        "Str1:",
        "     .db  \"HI\", 00h",
    };
    const std::vector<std::string> lines = linesOf(out.src);
    const auto first = std::find(lines.begin(), lines.end(), source.front());
    ASSERT_NE(first, lines.end()) << out.src;
    EXPECT_EQ(std::vector<std::string>(first, first + std::min<std::ptrdiff_t>(lines.end() - first, source.size())), source);
    EXPECT_EQ(out.src.find("bcall"), std::string::npos) << "the macros are Z80 code";
    EXPECT_TRUE(holdsLine(out.lst, " D1A881   CD080802  call _ClrLCDFull")) << out.lst;
    EXPECT_TRUE(holdsLine(out.lst, " D1A89D   484900    .db  \"HI\", 00h")) << out.lst;
}

// TASM has no eZ80: a CE program's source is spasm-ng's whatever the
// syntax chosen, and the status says so.
TEST(CeProgram, TasmChosenWritesSpasmAndSaysSo) {
    TempDir dir;
    const RunOutput out = runCe(dir, ceFile(kProgram), SourceSyntax::Tasm);
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_TRUE(holdsLine(out.src, ".assume ADL=1"));
    EXPECT_NE(std::find(out.statuses.begin(), out.statuses.end(),
                        "  TASM has no eZ80 instructions: the source is written for spasm-ng"),
              out.statuses.end());
}

TEST(CeProgram, SourceRebuildsTheProgram) {
    if (const auto missing = spasmMissing()) GTEST_SKIP() << *missing;
    for (const std::string& code : {kProgram,
                                    // jr over bytes, mlt bc, a call with the .lil suffix
                                    std::string("1804 000000C9 ED4C 5BCD8FA8D1 C9")}) {
        SCOPED_TRACE(code);
        TempDir dir;
        const std::string file = ceFile(code);
        const RunOutput out = runCe(dir, file);
        ASSERT_EQ(out.result.end, RunEnd::Done);
        TempDir build;
        EXPECT_EQ(programBytes(assembleSpasm(build, out.src, "prog.8xp", InstructionSet::Ez80), "prog.8xp"), programBytes(file, "prog.8xp"));
    }
}

// What tells a CE program is the token after a TI-83 Plus header: the same
// bytes elsewhere, or after a TI-83 header, are no CE program.
TEST(CeProgram, ToldByTheTokenAlone) {
    struct Case {
        const char* what;
        std::string name, file, status;
    };
    const Case cases[] = {
        {"CE token", "p.8xp", ceFile("C9"), "TI-84+CE Program"},
        {"EF 7B inside a TI-83 Plus program", "p.8xp", linkFile("83", plusBody(bytes("EF 7B C9")), true),
         "TI-83+ Program"},
        // rst 28h, ld a,e: a TI-83 program may open with them.
        {"EF 7B opening a TI-83 program", "p.83p", linkFile("83", bytes("EF 7B C9")), "TI-83 Program"},
        {"TI-84 Plus C Silver Edition token", "p.8xp", linkFile("83", bytes("EF 69 C9"), true),
         "TI-84 Plus C Silver Edition program: its Z80 code is not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write(c.name, c.file);
        EXPECT_EQ(selectFile(dir.path + c.name, c.name).status, c.status);
    }
}

namespace {

// The CE programs of the shared corpus beside KESTREL_CORPUS_DIR.
const fs::path kCeCorpus = fs::path(KESTREL_CORPUS_DIR).parent_path() / "corpus2" / "ce";

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(CeCorpus, EveryProgramRebuildsToItsBytes) {
    if (std::string(KESTREL_CORPUS_DIR).empty() || !fs::exists(kCeCorpus)) GTEST_SKIP() << "no CE corpus at " << kCeCorpus;
    if (const auto missing = spasmMissing()) GTEST_SKIP() << *missing;
    int programs = 0;
    for (const auto& entry : fs::directory_iterator(kCeCorpus)) {
        if (entry.path().extension() != ".8xp") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const std::string file = fileText(entry.path());
        TempDir dir;
        const RunOutput out = runFile(dir, name, file, [](RunRequest& r) {
            r.options = RunOptions{};
            r.options.syntax = SourceSyntax::Spasm;
        });
        ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
        TempDir build;
        EXPECT_EQ(programBytes(assembleSpasm(build, out.src, "prog.8xp", InstructionSet::Ez80), "prog.8xp"), programBytes(file, name));
        ++programs;
    }
    EXPECT_EQ(programs, 20);
}

namespace {

// A byte's kind in the assembler's listing of ACETONES: each statement's
// bytes, in the order they lie in the program; a directive's are data.
struct Truth {
    std::vector<std::pair<std::size_t, std::size_t>> instructions;  // offset and length
    std::vector<bool> data;                                        // by offset
};

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The hexadecimal pairs of a field of the listing ("DD 21 00 00", "- ").
std::size_t pairsIn(std::string_view field) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < field.size(); ++i)
        if (isUpperHex(field[i]) && isUpperHex(field[i + 1])) ++n, ++i;
    return n;
}

// A statement line: "   24 D1:A882 DD 21 00 00 text", the line number (5
// columns),
// the address, four byte fields and the text; a line of 14 blanks and more
// byte fields goes on the statement before it.
Truth acetonesTruth(const std::string& listing, std::size_t size) {
    Truth truth;
    truth.data.assign(size, false);
    struct Statement {
        std::size_t bytes = 0;
        std::string text;
    };
    std::vector<Statement> statements;
    constexpr std::size_t kFields = 14, kText = 26;
    for (const std::string& line : linesOf(listing)) {
        if (line.size() > kFields && line[8] == ':' && line[5] == ' ') {
            statements.push_back({pairsIn(std::string_view(line).substr(kFields, kText - kFields)),
                                  line.size() > kText ? line.substr(kText) : ""});
        } else if (!statements.empty() && line.size() > kFields && line.find_first_not_of(' ') == kFields) {
            statements.back().bytes += pairsIn(std::string_view(line).substr(kFields, kText - kFields));
            if (line.size() > kText) statements.back().text = line.substr(kText);
        }
    }
    std::size_t at = 0;
    for (const Statement& s : statements) {
        if (s.bytes == 0) continue;
        const std::size_t word = s.text.find_first_not_of(" \t");
        if (word != std::string::npos && s.text[word] == '.') {
            for (std::size_t i = at; i < at + s.bytes && i < size; ++i) truth.data[i] = true;
        } else {
            truth.instructions.emplace_back(at, s.bytes);
        }
        at += s.bytes;
    }
    return truth;
}

}  // namespace

// ACETONES comes with its assembler's listing: every instruction and data
// byte, scored against the listing Kestrel writes with default options.
TEST(CeCorpus, AcetonesCodeAndDataAgainstItsListing) {
    const fs::path program = kCeCorpus / "ACETONES.8xp", truthListing = kCeCorpus / "src/ACETONES/bin/ACETONES.lst";
    if (std::string(KESTREL_CORPUS_DIR).empty() || !fs::exists(truthListing)) GTEST_SKIP() << "no ACETONES listing";
    const std::string file = fileText(program);
    const std::string body = programBytes(file, "ACETONES.8xp");
    const Truth truth = acetonesTruth(fileText(truthListing), body.size() + 2);
    TempDir dir;
    const RunOutput out = runFile(dir, "ACETONES.8xp", file, [](RunRequest& r) { r.options = RunOptions{}; });
    ASSERT_EQ(out.result.end, RunEnd::Done);
    // Kestrel's lines: " D1A881   CD080802  call ...", address, bytes and
    // text; each runs up to the next.
    std::vector<std::pair<std::size_t, bool>> lines;  // offset from the token, data
    for (const std::string& text : linesOf(out.lst)) {
        if (text.size() < 10 || text[0] != ' ' || text.substr(7, 3) != "   " ||
            !std::all_of(text.begin() + 1, text.begin() + 7, isUpperHex))
            continue;
        std::size_t at = 10;
        while (at < text.size() && isUpperHex(text[at])) ++at;
        while (at < text.size() && text[at] == ' ') ++at;
        lines.emplace_back(std::stoul(text.substr(1, 6), nullptr, 16) - 0xD1A87F, at < text.size() && text[at] == '.');
    }
    std::map<std::size_t, std::size_t> instructions;  // offset, length
    std::vector<bool> shownAsData(truth.data.size(), false);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto [at, data] = lines[i];
        const std::size_t length = lines[i + 1].first - at;
        if (!data) instructions[at] = length;
        for (std::size_t b = at; data && b < at + length && b < shownAsData.size(); ++b) shownAsData[b] = true;
    }
    std::size_t codeBytes = 0, codeRight = 0, dataBytes = 0, dataRight = 0;
    // A macro's statement holds several instructions: right when Kestrel's
    // instructions run from its first byte exactly to its end.
    for (const auto& [at, length] : truth.instructions) {
        codeBytes += length;
        std::size_t next = at;
        for (auto it = instructions.find(next); it != instructions.end() && next < at + length;
             it = instructions.find(next))
            next += it->second;
        if (next == at + length) codeRight += length;
    }
    for (std::size_t b = 2; b < truth.data.size(); ++b)
        if (truth.data[b]) ++dataBytes, dataRight += shownAsData[b];
    const double code = 100.0 * static_cast<double>(codeRight) / static_cast<double>(codeBytes);
    const double data = 100.0 * static_cast<double>(dataRight) / static_cast<double>(dataBytes);
    RecordProperty("code_percent", std::to_string(code));
    RecordProperty("data_percent", std::to_string(data));
    std::cout << "ACETONES: code " << code << " %, data " << data << " %\n";
    EXPECT_GE(data, 99.0);
    // Where the trace stands today; the aim is 99 %.
    EXPECT_GE(code, 93.5);
}

// The OS's routines that never return are told by their 24-bit entries:
// what follows call _JError is data.
TEST(CeProgram, NoPathAfterARoutineThatNeverReturns) {
    TempDir dir;
    const RunOutput out = runCe(dir, ceFile("CD900702 48454C4C4F00"));
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_TRUE(holdsLine(out.src, "     call _JError")) << out.src;
    EXPECT_TRUE(holdsLine(out.src, "     .db  \"HELLO\", 00h")) << out.src;
}

// Code no path reaches directly, as CE programs hold it: a dead routine's
// call into bytes nothing reached, a table of whole addresses read with
// ld hl,(hl), and a message after the call of a routine that pops it.
TEST(CeProgram, TraceKeepsCodeReachedIndirectly) {
    const struct {
        std::string code, line;
    } cases[] = {
        // ret / call D1A887h / ret / D1A887h: ld a,5 / ret
        {"C9 CD87A8D1 C9 3E05 C9", "     ld   a, 05h"},
        // ld hl,table / ld hl,(hl) / jp (hl) / table: D1A88Eh, D1A891h / ld a,1 / ret / ld a,2 / ret
        {"2188A8D1 ED27 E9 8EA8D1 91A8D1 3E01C9 3E02C9", "     ld   a, 01h"},
        // call D1A88Bh / "HELLO",0 / D1A88Bh: pop hl / ret
        {"CD8BA8D1 48454C4C4F00 E1 C9", "     .db  \"HELLO\", 00h"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const RunOutput out = runCe(dir, ceFile(c.code));
        ASSERT_EQ(out.result.end, RunEnd::Done) << c.code;
        EXPECT_TRUE(holdsLine(out.src, c.line)) << c.code << "\n" << out.src;
    }
}
