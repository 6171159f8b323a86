// The typed lines of a disassembly, in program order; render/ makes their
// text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "disasm/symbols.h"
#include "isa/instruction.h"
#include "link/link_file.h"

namespace kestrel {

// bit, set or res on a system flag, n,(iy+d): the flag byte's name for d,
// and the bit's name for n when the include file has one.
struct FlagNames {
    NameRef byte;
    std::optional<NameRef> bit;
};

struct InstructionLine {
    Instruction instruction;
    std::optional<NameRef> name;  // for the 16-bit operand or the jump target
    // A relative jump written as an address keeps its offset as a comment.
    bool offsetComment = false;
    std::optional<FlagNames> flag;
};

// An instruction no assembler takes (sll b, ld a,ixh, ...): one ".db" line
// of all its bytes, commented with what it does. Its operand gets no name.
struct UndocumentedLine {
    Instruction instruction;
};

// Bytes written as ".db": a string of printable bytes first when there is
// one, then numbers. The bytes are the program's own (Listing::bytes).
struct DataLine {
    Address address = 0;
    std::uint32_t stringLength = 0;
    std::uint32_t count = 0;
    bool fromUser = false;  // a range of the symbol file's, not one the walks found
    bool zeroFill = false;  // count zero bytes, written as one ".block count" line
    bool binary = false;    // a row of a sprite: its bytes in binary
};

// The word after a system call (TI-83 Plus rst 28h and call 50h, TI-82
// CrASH call 8D74h): the routine's address.
struct SystemCallLine {
    Address address = 0;
    std::uint16_t word = 0;
    std::optional<NameRef> name;
    // A Flash application's call through its branch table: the routine's
    // page and address.
    std::optional<BranchEntry> branch = std::nullopt;
};

// A word of a jump table that Trace Code found (the address of code), or of
// the symbol file's words or pointers ranges.
struct JumpTableLine {
    Address address = 0;
    std::uint16_t word = 0;
    std::optional<NameRef> name;
    bool fromUser = false;
};

// The fields of the shell headers, each written its own way.
enum class HeaderField {
    IonModuleReturn,    // ret
    IonModuleMarker,    // .db 1 or 2
    SosModuleMarker,    // .dw 0100h
    AShellNop,          // nop
    JumpOverHeader,     // jr (SOS files: jr or jr z) to the code
    SosFileFirst,       // xor a, or ccf
    Version,            // AShell and DoorsCS
    Description,        // AShell, SOS and DoorsCS files
    Icon,               // AShell and DoorsCS
    FutureStuff,        // AShell: a zero word
    LibraryPointer,     // SOS files, relative to the origin
    LibrariesNotUsed,   // SOS files: a zero word
    VenusLauncher,      // the Send(9prgm... line that starts Venus
    MirageOsReturn,     // ret
    MirageOsMarker,     // .db 1
    DoorsCsXor,         // xor d
    DoorsCsReturn,      // ret
    AleList,            // DoorsCS: its libraries' list, or a zero word
    IconRow,            // a row of a MirageOS or DoorsCS icon, two bytes in binary
    CrashSignature,     // D5 00 11, in front of a CrASH program's origin
    FlashField,         // a field of a Flash application's header: identifier, size and value
    FlashName,          // the application's name, a string
    FlashSignatureRow,  // sixteen bytes of the header's signature
};

struct HeaderLine {
    Address address = 0;
    std::vector<std::uint8_t> bytes;
    HeaderField field = HeaderField::AShellNop;
    Address value = 0;            // the address or number the field holds
    std::optional<NameRef> name;  // the label for that address
};

// " ; Ash Program" and the like, above a TI-82 shell program.
struct ShellCommentLine {
    ShellKind shell = ShellKind::None;
};

struct BlankLine {};

// The listing's last address line, where the program ends.
struct EndLine {
    Address address = 0;
};

using Line = std::variant<InstructionLine, UndocumentedLine, DataLine, SystemCallLine, JumpTableLine, HeaderLine,
                          ShellCommentLine, BlankLine, EndLine>;

// The address a line stands at, for the labels placed above it.
struct LineAddress {
    std::optional<Address> operator()(const InstructionLine& l) const { return l.instruction.address; }
    std::optional<Address> operator()(const UndocumentedLine& l) const { return l.instruction.address; }
    std::optional<Address> operator()(const DataLine& l) const { return l.address; }
    std::optional<Address> operator()(const SystemCallLine& l) const { return l.address; }
    std::optional<Address> operator()(const JumpTableLine& l) const { return l.address; }
    std::optional<Address> operator()(const HeaderLine& l) const { return l.address; }
    std::optional<Address> operator()(const EndLine& l) const { return l.address; }
    std::optional<Address> operator()(const ShellCommentLine&) const { return std::nullopt; }
    std::optional<Address> operator()(const BlankLine&) const { return std::nullopt; }
};

// How many of the program's bytes a line holds.
struct LineLength {
    Address operator()(const InstructionLine& l) const { return l.instruction.length; }
    Address operator()(const UndocumentedLine& l) const { return l.instruction.length; }
    Address operator()(const DataLine& l) const { return l.count; }
    Address operator()(const SystemCallLine&) const { return 2; }
    Address operator()(const JumpTableLine&) const { return 2; }
    Address operator()(const HeaderLine& l) const { return static_cast<Address>(l.bytes.size()); }
    Address operator()(const EndLine&) const { return 0; }
    Address operator()(const ShellCommentLine&) const { return 0; }
    Address operator()(const BlankLine&) const { return 0; }
};

inline std::optional<Address> lineAddress(const Line& line) { return std::visit(LineAddress{}, line); }
inline Address lineLength(const Line& line) { return std::visit(LineLength{}, line); }

// Addresses from first up to (not including) end.
struct ByteRange {
    Address first = 0;
    Address end = 0;
    bool operator==(const ByteRange&) const = default;
};

// Adds the address to the runs of addresses, as one more byte of the last
// run when it follows it.
inline void addToRuns(std::vector<ByteRange>& runs, Address a) {
    if (!runs.empty() && runs.back().end == a)
        ++runs.back().end;
    else
        runs.push_back({a, a + 1});
}

// How many of the program's bytes Trace Code found to be code, found to be
// data (system call words, jump tables), and reached by no path; where it
// started and the runs of bytes it reached.
struct TraceCounts {
    std::size_t code = 0;
    std::size_t data = 0;
    std::size_t unknown = 0;
    std::vector<Address> entries;
    std::vector<ByteRange> reached;
};

struct Listing {
    Address origin = 0;
    Mode mode = Mode::Z80;  // the processor's mode: how far its addresses reach
    std::span<const std::uint8_t> bytes;  // the program, from the origin on
    std::vector<Line> lines;
    SymbolTable symbols;
    std::size_t instructionCount = 0;  // undocumented ones too
    std::size_t dataByteCount = 0;
    std::optional<TraceCounts> traced;  // with Trace Code only
    // The symbol file's comments, each written above the line at its address.
    std::map<Address, std::vector<std::string>> comments;
};

}  // namespace kestrel
