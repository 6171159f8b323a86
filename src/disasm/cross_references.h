// Where each label is used: called, jumped or branched to, read, written,
// or taken as an address, by which line.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "disasm/listing.h"

namespace kestrel {

enum class ReferenceKind : std::uint8_t {
    Call,     // call, call cc
    Jump,     // jp, jr
    Branch,   // jp cc, jr cc, djnz: to the label or on
    Read,     // ld a,(nn), ld hl,(nn)
    Write,    // ld (nn),a, ld (nn),hl
    Address,  // the address as a number: ld hl,nn, a table's or a header's word
};

struct Reference {
    Address from = 0;  // the line that uses the label
    ReferenceKind kind = ReferenceKind::Address;
    bool operator==(const Reference&) const = default;
};

// For each labelled address, the lines that use it in program order; an
// address nobody uses has none. A place inside a line (Label12+1) is its
// own address.
using CrossReferences = std::map<Address, std::vector<Reference>>;

CrossReferences crossReferences(const Listing& listing);

}  // namespace kestrel
