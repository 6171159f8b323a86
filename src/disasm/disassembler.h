// The disassembly of a program image into typed lines and a symbol table.
#pragma once

#include <optional>
#include <string>

#include "disasm/equate_table.h"
#include "disasm/listing.h"
#include "disasm/options.h"
#include "disasm/user_symbols.h"
#include "isa/instruction_table.h"
#include "link/program_image.h"

namespace kestrel {

// What a disassembly tells whoever runs it, and asks of it.
class PassObserver {
public:
    virtual ~PassObserver() = default;
    // Called before every line; true ends the disassembly.
    virtual bool stopRequested() { return false; }
    // A stage (a walk over the bytes: 1, then 2 when Find Data finds data)
    // begins and ends; in between, where it is, for progress displays.
    virtual void passStarted(int /*pass*/) {}
    virtual void reached(Address /*pc*/, int /*pass*/) {}
    virtual void passEnded(int /*pass*/) {}
    // The include file could not be read: said once, at the first operand
    // that would have been named.
    virtual void equatesMissing(const std::string& /*fileName*/) {}
};

struct DisassemblyInput {
    const ProgramImage& image;
    Address origin;
    const InstructionTable& table;
    const EquateTable* equates;  // null: no equates for this program
    DisassemblyOptions options;
    // The symbol file's entries, fitted to the program (fitUserSymbols); null: none.
    const UserSymbols* user = nullptr;
    Mode mode = Mode::Z80;  // how wide the instruction set's word operands are
};

// Analysis decides what each byte is (an address map, decisions.h) and an
// emitter makes the lines from it (listing_emitter.h): a first walk decodes
// everything it can and finds where data and code are loaded or jumped to;
// a second, when the first found data and Find Data is on, writes those
// places as data. Returns the listing, or nothing when a
// stop request ended it.
std::optional<Listing> disassemble(const DisassemblyInput& input, PassObserver& observer);

}  // namespace kestrel
