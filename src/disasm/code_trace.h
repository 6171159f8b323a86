// Trace Code: the bytes execution can reach, found by following the
// program's jumps, calls and returns from its entry points.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "disasm/listing.h"
#include "isa/instruction_table.h"
#include "link/link_file.h"

namespace kestrel {

struct TraceInput {
    std::span<const std::uint8_t> bytes;  // the program, from the origin on
    Address origin = 0;
    const InstructionTable& table;
    Mode mode;                     // how wide its word operands are
    ProgramKind kind;              // the calculator and shell tell its system calls
    std::vector<Address> entries;  // where execution starts
    // Instructions a shell reads but no path runs (ION's xor a / jr nc).
    std::vector<Address> headerInstructions;
    // System words that hold the address of a routine the system calls (hooks).
    std::vector<Address> hookPointers;
    // The routines that draw a sprite: ld ix,sprite / ld b,rows
    // (/ ld c,bytes a row) before the call.
    std::vector<Address> spriteRoutines;
};

// A sprite the program draws with a system's routine.
struct Sprite {
    Address address = 0;
    Address rows = 0;
    Address width = 1;  // bytes a row
};

// A block the program copies with ldir (ld hl,source / ld de,destination /
// ld bc,length), its source inside the program.
struct CopiedBlock {
    Address source = 0;
    Address destination = 0;
    Address length = 0;
    bool runs = false;  // a jump or call goes into the copy: the source is code
};

// What the trace found at each of the program's addresses.
class CodeMap {
public:
    enum class Mark : std::uint8_t {
        Unknown,            // no path reaches it
        Instruction,        // an instruction starts here
        InsideInstruction,  // a later byte of one
        SystemWord,         // the routine's address after a system call
        TableWord,          // an entry of a jump table: the address of code
        DataWord,           // an entry of a table the code reads as words
        InsideWord,         // the second byte of either word
    };

    CodeMap(Address origin, std::size_t size) : origin_(origin), marks_(size, Mark::Unknown) {}

    Mark at(Address a) const { return inside(a) ? marks_[static_cast<std::size_t>(a - origin_)] : Mark::Unknown; }
    // Whether any byte from first up to (not including) last is traced.
    bool anyTraced(Address first, Address last) const;
    TraceCounts counts() const;

    void mark(Address a, Mark m) { marks_[static_cast<std::size_t>(a - origin_)] = m; }
    bool inside(Address a) const { return a >= origin_ && a - origin_ < static_cast<Address>(marks_.size()); }

    // The blocks copied with ldir that no path runs: data of that length.
    std::vector<CopiedBlock> copies;
    // The sprites no path runs: a row a line, in binary.
    std::vector<Sprite> sprites;
    // Where the paths started.
    std::vector<Address> entries;

private:
    Address origin_;
    std::vector<Mark> marks_;
};

CodeMap traceCode(const TraceInput& input);

}  // namespace kestrel
