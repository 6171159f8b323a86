// What a disassembly found about the program as a whole, for the head of
// the listing: its kind and origin, where it starts, what of the system it
// uses, and what decided each of its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "disasm/listing.h"
#include "link/link_file.h"

namespace kestrel {

// An address outside the program that it uses, its name, and how often.
struct AddressUse {
    Address address = 0;
    std::optional<NameRef> name;  // an include file's or the user's
    std::size_t count = 0;
};

struct PortUse {
    std::uint8_t port = 0;
    std::optional<NameRef> name;  // the include file's
    std::size_t count = 0;
};

// What decided how a byte is written, the first that applies.
enum class ByteSource : std::uint8_t {
    ShellHeader,  // a field of the shell's header
    SymbolFile,   // a range of the user's
    Trace,        // reached by a path from an entry point
    DataRules,    // the passes' rules for code and data
};
inline constexpr std::size_t kByteSources = 4;

struct DecidedBytes {
    std::size_t count = 0;
    std::vector<ByteRange> ranges;
};

struct ProgramSummary {
    ProgramKind kind;
    Address origin = 0;
    Address end = 0;  // just past the program
    // Where Trace Code started; nothing when it did not run.
    std::optional<std::vector<Address>> entries;
    std::vector<AddressUse> systemCalls;  // the most called first
    std::vector<AddressUse> ramAreas;     // by address; an area by its start
    std::vector<PortUse> ports;           // by port
    std::array<DecidedBytes, kByteSources> decided;  // by ByteSource
};

ProgramSummary summarizeProgram(const Listing& listing, const ProgramKind& kind);

}  // namespace kestrel
