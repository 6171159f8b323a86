// Test fixtures: tiny link files built in the test, runs of the Start
// command on a file in a temporary folder, and disassemblies of a few
// bytes in memory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "disasm/options.h"
#include "isa/instruction_set.h"
#include "isa/operand.h"
#include "link/link_file.h"
#include "render/document.h"
#include "run/options.h"
#include "run/run_report.h"
#include "run/start_command.h"

namespace kestrel::test {

// Bytes from hexadecimal text ("21 2E 93" or "212E93").
std::string bytes(const std::string& hex);

// A link file holding one program body: 55-byte file header, variable header
// (15 bytes, or 17 with plusHeader), 2-byte length, body, 2-byte checksum.
// model is "83" or "82"; plusHeader writes "F*" at offset 6 instead of "**".
std::string linkFile(const std::string& model, const std::string& body, bool plusHeader = false);

// Prefixes a TI-83 Plus body with the token of a squished (BB 6D) or a
// hex-text (BB 6C) program.
std::string plusBody(const std::string& code, bool squished = true);

// A run's report that records every status line.
struct RecordingReport : RunReport {
    std::vector<std::string> statuses;
    RecordingReport() : RunReport([this](const std::string& text) { statuses.push_back(text); }) {}
};

// A temporary folder, removed with the object.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;  // ends in "/"
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    std::vector<std::string> names() const;  // file names in the folder, sorted
};

// The options of a first start, with equates and Trace Code off, as most
// examples use: with tracing, only what the paths reach is code.
RunOptions exampleOptions();

// The instruction table and include files of the project.
std::string dataDir();

// Writes the file into the folder and returns the request a front end
// makes after selecting it: names proposed, the kind's origin, the example
// options.
RunRequest selectedRequest(const TempDir& dir, const std::string& name, const std::string& content);

struct RunOutput {
    RunResult result;
    std::string lst, src;  // the finished files, empty when not written
    std::vector<std::string> statuses;
};

// Writes the file into the folder and runs the Start command on it as a
// front end would after selecting it. adjust may change the request first.
RunOutput runFile(const TempDir& dir, const std::string& name, const std::string& content,
                  const std::function<void(RunRequest&)>& adjust = {});

// What a disassembly in memory works on: a TI-83 program at 9327 with the
// example options, the project's table and no equates unless set.
struct BytesRun {
    ProgramKind kind;
    Address origin = 0x9327;
    DisassemblyOptions options = exampleOptions().disassembly;
    std::optional<std::string> equates;  // an include file's text
    std::optional<std::string> table;    // an instruction table's text
    SourceSyntax syntax = SourceSyntax::Tasm;
    const Dialect* dialect = nullptr;  // a dialect of the test's own instead of the syntax's
};

// Disassembles and renders the program bytes in memory; the trailer's time
// is the instant 0.
Document disassembleBytes(const std::string& program, const std::function<void(BytesRun&)>& adjust = {});

// Why TASM sources cannot be assembled here (z80asm, cpp or the
// rewrite tests/tasm2z80asm.sed missing), or nothing when they can.
std::optional<std::string> assemblerMissing();

// The bytes z80asm makes of a TASM source (a program or a finished source),
// from its origin on; the calling test fails when z80asm refuses it.
std::string assembleTasm(const TempDir& dir, const std::string& source);

// Why spasm-ng sources cannot be assembled here (the build names no
// spasm-ng: KESTREL_SPASM), or nothing when they can.
std::optional<std::string> spasmMissing();

// The file spasm-ng makes of a source with no include folder: the bytes
// (target prog.bin) or a calculator file (prog.8xp), of Z80 or eZ80 (-E)
// code; the calling test fails when spasm-ng refuses the source.
std::string assembleSpasm(const TempDir& dir, const std::string& source, const std::string& target,
                          InstructionSet set = InstructionSet::Z80);

// Why eZ80 sources cannot be assembled with binutils here (Debian's
// binutils-z80 missing), or nothing when they can.
std::optional<std::string> binutilsEz80Missing();

// The bytes binutils' eZ80 assembler makes of a source in the mode
// (-march=ez80+adl or -march=ez80); the calling test fails when it refuses
// the source or warns.
std::string assembleBinutilsEz80(const TempDir& dir, const std::string& source, Mode mode);

// The program bytes a link file holds, as its source assembles to them
// (the calculator is told by the signature and the file name's extension).
std::string programBytes(const std::string& file, const std::string& name);

// A row's template as assembly writes it: its blanks as one, none after
// it ("ld hl,*").
std::string templateText(std::string_view text);

// The text of one of the project's data files.
std::string dataFile(const std::string& name);

// A run's listing without the summary at its head (and the empty line
// after it): from the header's first line on.
std::string afterSummary(const std::string& listing);

// What follows the origin block of a finished file: the lines and the trailer.
std::string afterOrigin(const std::string& text);

// The lines of a finished file after the origin block, up to the trailer.
std::vector<std::string> bodyLines(const std::string& text);

// The lines of a text, without their ends (CR LF, CR or LF).
std::vector<std::string> linesOf(const std::string& text);

// The lines every finished listing and source begin with.
extern const std::vector<std::string> kOutputHead;

// Lines followed by more lines, for expectations built from pieces.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

// Lines of a text made of CR LF lines, for readable expectations.
std::string crlf(const std::vector<std::string>& lines);

// Tests that compare whole outputs of runs: the trailer's time is then the
// instant 0.
class FixedTrailerTime : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::optional<std::string> saved_;
};

// A data line of the listing as the listing shows it: its address, its
// first four bytes, the directive and items ("01h, \"AB\"", decimal or
// binary items too), then a row for every four bytes more. The bytes are
// read back from the items; rows are parted by CR LF.
std::string listedData(const std::string& address, const std::string& items, const std::string& directive = ".db  ");

// A row of the listing that goes on with a data line's bytes: blanks, then
// bytes.
bool isByteRow(std::string_view line);

// What follows the listing's end-address text and the source's last line,
// with the trailer time of FixedTrailerTime.
std::string trailer(long long opcodes, long long data);

}  // namespace kestrel::test
