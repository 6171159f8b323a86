// The measure of Trace Code: the test programs of tests/trace, assembled
// with z80asm, whose listing tells which bytes are instructions and which
// are data, held against the listing Kestrel writes for them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "harness.h"

namespace kestrel::test {

// A statement of a source that makes bytes: an instruction, or data
// (.db, .dw, .block).
struct Statement {
    long address = 0;
    long length = 0;
    bool code = false;
};

struct TraceProgram {
    std::string name;      // the source's file name without .z80
    std::string source;    // TASM
    std::string fileName;  // the link file's name: prog.83p, prog.8xp or prog.82p
    std::string code;      // the assembled bytes, from the origin on
    std::string link;      // the link file holding them
    std::vector<Statement> statements;
};

// The sources of tests/trace, sorted by name.
std::vector<std::string> traceProgramPaths();

// Assembles the source at path and reads z80asm's listing of it. Its first
// line says the link file: "; link: 83", "; link: 8xp" or "; link: 82 crash".
TraceProgram assembleTraceProgram(const TempDir& dir, const std::string& path);

struct Score {
    std::size_t codeBytes = 0;  // bytes of the source's instructions
    std::size_t codeRight = 0;  // of them: an instruction of Kestrel's at the same place and length
    std::size_t dataBytes = 0;  // bytes of the source's data
    std::size_t dataRight = 0;  // of them: in a .db or .dw line of Kestrel's

    Score& operator+=(const Score& other);
};

// Scores Kestrel's listing of the program.
Score scoreListing(const TraceProgram& program, const std::string& listing);

// "99.5%" of part in whole (100% of nothing).
std::string percent(std::size_t part, std::size_t whole);

}  // namespace kestrel::test
