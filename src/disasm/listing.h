// The typed lines of a disassembly, in program order; render/ makes their
// text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "disasm/symbols.h"
#include "isa/instruction.h"
#include "link/link_file.h"

namespace kestrel {

struct InstructionLine {
    Instruction instruction;
    std::optional<NameRef> name;  // for the 16-bit operand or the jump target
    // A relative jump written as an address keeps its offset as a comment.
    bool offsetComment = false;
};

// Bytes written as ".db": a string of printable bytes first when there is
// one, then numbers. The bytes are the program's own (Listing::bytes).
struct DataLine {
    Address address = 0;
    std::uint32_t stringLength = 0;
    std::uint32_t count = 0;
};

// The word after rst 28h: a TI-83 Plus system call.
struct SystemCallLine {
    Address address = 0;
    std::uint16_t word = 0;
    std::optional<NameRef> name;
};

// The fields of the shell headers, each written its own way.
enum class HeaderField {
    IonModuleReturn,    // ret
    IonModuleMarker,    // .db 1 or 2
    SosModuleMarker,    // .dw 0100h
    AShellNop,          // nop
    JumpOverHeader,     // jr (SOS files: jr or jr z) to the code
    SosFileFirst,       // xor a, or ccf
    Version,            // AShell
    Description,        // AShell and SOS files
    Icon,               // AShell
    FutureStuff,        // AShell: a zero word
    LibraryPointer,     // SOS files, relative to the origin
    LibrariesNotUsed,   // SOS files: a zero word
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

using Line = std::variant<InstructionLine, DataLine, SystemCallLine, HeaderLine, ShellCommentLine, BlankLine,
                          EndLine>;

// The address a line stands at, for the labels placed above it.
std::optional<Address> lineAddress(const Line& line);

struct Listing {
    Address origin = 0;
    std::span<const std::uint8_t> bytes;  // the program, from the origin on
    std::vector<Line> lines;
    SymbolTable symbols;
    std::size_t instructionCount = 0;
    std::size_t dataByteCount = 0;
};

}  // namespace kestrel
