// The calculators' system calls as a program makes them: which calls a
// routine's address follows, and which never come back.
#pragma once

#include <cstdint>

#include "isa/instruction.h"
#include "link/link_file.h"

namespace kestrel {

// The calls a routine's address follows: on the TI-83 Plus rst 28h (bcall)
// and call 50h (bjump), in a TI-82 CrASH program call 8D74h (ROM_CALL).
bool callsSystem(const ProgramKind& kind, const Instruction& insn);

// Whether execution never comes back from the call: a TI-83 Plus bjump, or
// a system routine that leaves the program (to the home screen or the
// error screen). word is the routine's address after a system call.
bool neverReturns(const ProgramKind& kind, const Instruction& insn, std::uint16_t word);

}  // namespace kestrel
