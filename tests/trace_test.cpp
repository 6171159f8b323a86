// Trace Code: the bytes the program's paths reach are code, never data, and
// an instruction never starts inside a traced one; jump tables become
// ".dw Label" lines; bytes no path reaches keep the usual rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "file_safety.h"
#include "trace_measure.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

RunOutput runTraced(const TempDir& dir, const TraceProgram& program, bool trace) {
    return runFile(dir, program.fileName, program.link, [&](RunRequest& r) {
        r.options = RunOptions{};  // a first start's options: equates on
        r.options.disassembly.traceCode = trace;
    });
}

std::string row(const std::string& name, const Score& off, const Score& on) {
    char text[160];
    std::snprintf(text, sizeof text, "| %-16s | %5zu | %5zu | %8s | %7s | %8s | %7s |", name.c_str(), on.codeBytes,
                  on.dataBytes, percent(off.codeRight, off.codeBytes).c_str(), percent(on.codeRight, on.codeBytes).c_str(),
                  percent(off.dataRight, off.dataBytes).c_str(), percent(on.dataRight, on.dataBytes).c_str());
    return text;
}

}  // namespace

// The test programs of tests/trace, each with Trace Code off and on: the
// share of code bytes written as instructions at the source's boundaries
// and of data bytes written as data, and the source assembling back.
TEST(TraceCode, TestProgramsAreSeparatedIntoCodeAndData) {
    if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    const auto paths = traceProgramPaths();
    ASSERT_GE(paths.size(), 8u);
    std::string table =
        "| program          |  code |  data | code off | code on | data off | data on |\n"
        "|------------------|------:|------:|---------:|--------:|---------:|--------:|\n";
    Score totalOff, totalOn;
    for (const std::string& path : paths) {
        TempDir dir;
        const TraceProgram program = assembleTraceProgram(dir, path);
        SCOPED_TRACE(program.name);
        ASSERT_FALSE(program.statements.empty());
        Score score[2];
        for (const bool trace : {false, true}) {
            TempDir runDir;
            const RunOutput out = runTraced(runDir, program, trace);
            ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
            score[trace] = scoreListing(program, out.lst);
            EXPECT_EQ(out.lst.find(" ; Traced Bytes: ") != std::string::npos, trace);  // the trailer says it when on
            TempDir again;
            EXPECT_EQ(assembleTasm(again, out.src), program.code) << (trace ? "traced: " : "") << out.src;
        }
        table += row(program.name, score[0], score[1]) + "\n";
        totalOff += score[0];
        totalOn += score[1];
    }
    table += row("total", totalOff, totalOn) + "\n";
    std::printf("%s", table.c_str());
    EXPECT_GE(totalOn.codeRight * 100, totalOn.codeBytes * 99) << table;
    EXPECT_GE(totalOn.dataRight * 100, totalOn.dataBytes * 98) << table;
}

namespace {

// A TI-83 program at 9327h (or another calculator's at its origin)
// disassembled in memory with Trace Code on.
Document traced(const std::string& program, Calculator calculator = Calculator::TI83,
                ShellKind shell = ShellKind::None, bool labels = true) {
    return disassembleBytes(bytes(program), [&](BytesRun& r) {
        r.kind.calculator = calculator;
        r.kind.shell = shell;
        if (calculator == Calculator::TI83Plus) r.origin = 0x9D95;
        if (calculator == Calculator::TI82) r.origin = 0x9104;
        r.options.traceCode = true;
        r.options.labels = labels;
    });
}

// The trailer's line of traced bytes.
std::string tracedCounts(const std::string& text) {
    for (const std::string& line : linesOf(text))
        if (line.rfind(" ; Traced Bytes: ", 0) == 0) return line.substr(17);
    return "none";
}

}  // namespace

// ld hl,table / add hl,de twice-indexed / ld e,(hl) / inc hl / ld d,(hl) /
// ex de,hl / jp (hl): the table's words name the handlers, which are code.
TEST(TraceCode, JumpTableIsWrittenAsWordsNamingItsCode) {
    const std::string program = "21 34 93  87  5F  16 00  19  5E  23  56  EB  E9"  // dispatch
                                "38 93  3A 93"                                      // table
                                "3C C9  3D C9";                                     // handlers
    EXPECT_EQ(bodyLines(traced(program).source),
              (std::vector<std::string>{"     ld   hl, Str1", "     add  a,a     ", "     ld   e,a     ",
                                        "     ld   d, 00h", "     add  hl,de   ", "     ld   e,(hl)  ",
                                        "     inc  hl      ", "     ld   d,(hl)  ", "     ex   de,hl   ",
                                        "     jp   (hl)    ", "", "Str1:", "     .dw  Label1", "     .dw  Label2",
                                        "", "Label1:", "     inc  a       ", "     ret          ", "", "Label2:",
                                        "     dec  a       ", "     ret          "}));
    const Document unnamed = traced(program, Calculator::TI83, ShellKind::None, false);
    const auto lines = bodyLines(unnamed.source);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     .dw  09338h"), lines.end()) << unnamed.source;
    EXPECT_EQ(tracedCounts(unnamed.listing), "17 code, 4 data, 0 unknown");
}

// Bytes no path reaches keep the usual rules, but no instruction decoded
// from them runs into traced code: jr over one byte, then ld a,5.
TEST(TraceCode, NoInstructionStartsInsideTracedCode) {
    const std::string program = "18 01  01  3E 05  C9";
    const auto off = bodyLines(disassembleBytes(bytes(program)).source);
    ASSERT_EQ(off.size(), 5u);
    EXPECT_EQ(off[0], "     jr   Label2+1");
    EXPECT_EQ(off[3].rfind("     ld   bc, ", 0), 0u) << off[3];  // the 3E of ld a,5 taken as an operand
    EXPECT_EQ(bodyLines(traced(program).source),
              (std::vector<std::string>{"     jr   Label1", "     .db  01h", "", "Label1:", "     ld   a, 05h",
                                        "     ret          "}));
}

// A store into code does not make it data: the nop the program turns into
// a ret, and the code after it, stay instructions.
TEST(TraceCode, SelfModifiedCodeStaysCode) {
    const std::string program = "3E C9  32 2C 93  00  3C  C9";  // ld a,0C9h / ld (patch),a / patch: nop / inc a / ret
    const auto off = bodyLines(disassembleBytes(bytes(program)).source);
    EXPECT_EQ(off.back(), "     .db  \"<\", 0C9h");  // without the trace: data from the stored address on
    EXPECT_EQ(bodyLines(traced(program).source),
              (std::vector<std::string>{"     ld   a, 0C9h", "     ld   (Label1),a   ", "", "Label1:",
                                        "     nop          ", "     inc  a       ", "     ret          "}));
}

// Where the paths go and end, told by the bytes the trace reached.
TEST(TraceCode, PathsFollowTheCalculatorsConventions) {
    struct Case {
        const char* name;
        Calculator calculator;
        ShellKind shell;
        const char* program;
        const char* counts;  // code, data (system call words, jump tables), unknown
    } const cases[] = {
        {"rst 28h and its word return", Calculator::TI83Plus, ShellKind::None, "EF 40 45  C9", "2 code, 2 data, 0 unknown"},
        {"call 50h jumps for good", Calculator::TI83Plus, ShellKind::None, "CD 50 00  27 40  C9", "3 code, 2 data, 1 unknown"},
        {"_JForceCmdNoChar leaves", Calculator::TI83Plus, ShellKind::None, "EF 27 40  C9", "1 code, 2 data, 1 unknown"},
        {"_ErrMemory leaves", Calculator::TI83Plus, ShellKind::None, "EF B9 44  C9", "1 code, 2 data, 1 unknown"},
        {"TI-83 _JforceCmdNoChar leaves", Calculator::TI83, ShellKind::None, "CD 24 40  C9", "3 code, 0 data, 1 unknown"},
        {"TI-83 calls return", Calculator::TI83, ShellKind::None, "CD 0D 47  C9", "4 code, 0 data, 0 unknown"},
        {"CrASH ROM_CALL and its word", Calculator::TI82, ShellKind::Crash, "00  CD 74 8D  CA 38  C9",
         "4 code, 2 data, 1 unknown"},
        {"CrASH exit leaves", Calculator::TI82, ShellKind::Crash, "00  CD 88 8D  C9", "3 code, 0 data, 2 unknown"},
        {"conditions go both ways", Calculator::TI83, ShellKind::None, "28 02  C9  00  C9", "4 code, 0 data, 1 unknown"},
        {"jr and jp end the path", Calculator::TI83, ShellKind::None, "18 01  00  C3 2E 93  00  C9",
         "6 code, 0 data, 2 unknown"},
        {"a call into a library goes on", Calculator::TI83Plus, ShellKind::None, "CD C4 96  C9",
         "4 code, 0 data, 0 unknown"},
        {"ret nz goes on", Calculator::TI83, ShellKind::None, "C0  C9  00", "2 code, 0 data, 1 unknown"},
        {"reti ends the path", Calculator::TI83, ShellKind::None, "ED 4D  00", "2 code, 0 data, 1 unknown"},
        {"retn ends the path", Calculator::TI83, ShellKind::None, "ED 45  00", "2 code, 0 data, 1 unknown"},
        {"jp (iy) ends the path", Calculator::TI83, ShellKind::None, "FD E9  00", "2 code, 0 data, 1 unknown"},
        {"ION runs from its jr nc; its header is code", Calculator::TI83Plus, ShellKind::IonFile,
         "C9  30 02  41 00  C9", "4 code, 0 data, 2 unknown"},
        {"a stored call target is code", Calculator::TI83, ShellKind::None,
         "21 32 93  22 2E 93  CD 00 00  C9  00  3C C9", "12 code, 0 data, 1 unknown"},
        {"a pushed return address is code", Calculator::TI83, ShellKind::None, "11 2F 93  D5  18 01  00  C9  3C C9",
         "9 code, 0 data, 1 unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tracedCounts(traced(c.program, c.calculator, c.shell).listing), c.counts) << c.name;
}

// 48 KiB that every path reaches are traced whole and written as the
// plain run writes them. (How long it takes is bench/bench.sh's business.)
TEST(TraceCode, FortyEightKiBOfCodeAreTracedWhole) {
    std::string program;
    while (program.size() < 48 * 1024) program += bytes("3E 01  28 00  CD 00 C8  23");  // ld a,1 / jr z,$+2 / call 0C800h / inc hl
    const auto run = [&](bool trace) {
        TempDir dir;
        const RunOutput out = runFile(dir, "big.83p", linkFile("83", program), [&](RunRequest& r) {
            r.originText = "0";
            r.options.disassembly.traceCode = trace;
        });
        EXPECT_EQ(out.result.end, RunEnd::Done);
        return out;
    };
    const RunOutput plain = run(false), traced = run(true);
    EXPECT_EQ(tracedCounts(traced.lst), "49152 code, 0 data, 0 unknown");
    EXPECT_EQ(bodyLines(traced.src), bodyLines(plain.src));  // all code either way
}

// Tracing is on unless the command line's --no-trace turns it off; then
// the listing says nothing of tracing.
TEST(TraceCode, CommandLineSwitch) {
    TempDir dir, tmp;
    dir.write("prog.83p", linkFile("83", bytes("18 01  00  C9")));  // jr over a byte, ret
    for (const auto& [args, counts] : {std::pair{std::vector<std::string>{"--trace"}, std::string("3 code, 0 data, 1 unknown")},
                                       std::pair{std::vector<std::string>{"--trace", "--no-trace"}, std::string("none")},
                                       std::pair{std::vector<std::string>{"--no-trace"}, std::string("none")},
                                       std::pair{std::vector<std::string>{}, std::string("3 code, 0 data, 1 unknown")}}) {
        std::vector<std::string> command = args;
        command.push_back(dir.path + "prog.83p");
        EXPECT_EQ(runCli(command, tmp.path).status, 0);
        EXPECT_EQ(tracedCounts(dir.read("prog.lst")), counts);
    }
}

// Bytes no path reaches are written by how the program uses them: a block
// copied with ldir as one range of its length, zero bytes as one .block
// line, words read from a table as .dw, printable bytes as a string only
// when four or more end in a zero.
TEST(TraceCode, DataIsWrittenByItsUse) {
    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> tail;  // the source's last lines
    } const cases[] = {
        {"a picture copied to plotSScreen: rows of 12",
         "21 33 93  11 29 8E  01 18 00  ED B0  C9"
         "FF 81 81 81 C3 A5 A5 C3 81 FF 18 3C  7E FF FF 7E 3C 18 00 18 CD 00 93 C9",
         {"Str1:", "     .db  0FFh, 81h, 81h, 81h, 0C3h, 0A5h, 0A5h, 0C3h, 81h, 0FFh, 18h, 3Ch",
          "     .db  7Eh, 0FFh, 0FFh, 7Eh, 3Ch, 18h, 00h, 18h, 0CDh, 00h, 93h, 0C9h"}},
        {"a table read as words: .dw lines", "21 2E 93  5E  23  56  C9  34 12  2E 93  01 00",
         {"Str1:", "     .dw  01234h", "     .dw  Str1", "     .dw  00001h"}},
        {"zero bytes: one .block line", "21 2B 93  C9  00 00 00 00 00", {"Str1:", "     .block 5"}},
        {"a short printable run is numbers", "21 2B 93  C9  01 25 30 3B 46 51 07",
         {"Str1:", "     .db  01h, 25h, 30h, 3Bh, 46h, 51h, 07h"}},
        {"four printables and a zero are a string", "C9  48 65 6C 6C 6F 00", {"     ret          ", "     .db  \"Hello\", 00h"}},
    };
    for (const Case& c : cases) {
        const auto lines = bodyLines(traced(c.program).source);
        ASSERT_GE(lines.size(), c.tail.size()) << c.name;
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.tail.size()), lines.end()), c.tail)
            << c.name << "\n" << traced(c.program).source;
    }
}

// A sprite drawn with ionPutSprite (ld b,rows / ld ix,sprite before the
// call) is written a row a line, in binary.
TEST(TraceCode, SpriteDrawnByTheShellIsWrittenInBinaryRows) {
    if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    TempDir dir;
    const auto paths = traceProgramPaths();
    const auto path = std::find_if(paths.begin(), paths.end(), [](const std::string& p) { return p.ends_with("8xp_ion.z80"); });
    ASSERT_NE(path, paths.end());
    const TraceProgram program = assembleTraceProgram(dir, *path);
    TempDir runDir;
    const RunOutput out = runTraced(runDir, program, true);
    const auto lines = bodyLines(out.src);
    const auto sprite = std::find(lines.begin(), lines.end(), "     .db  01000000b");
    ASSERT_NE(sprite, lines.end()) << out.src;
    EXPECT_EQ(std::vector<std::string>(sprite, sprite + 4),
              (std::vector<std::string>{"     .db  01000000b", "     .db  11100000b", "     .db  01000000b",
                                        "     .db  00000000b"}));
}
