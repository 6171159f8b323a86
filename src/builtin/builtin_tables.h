// The instruction table and the include files as shipped, compiled in:
// reading a data file that is byte for byte the shipped one takes them
// instead of parsing it again, which is most of a small program's run.
// A file that differs in any byte is parsed as before.
#pragma once

#include <optional>
#include <string_view>

#include "disasm/equate_table.h"
#include "isa/instruction_table.h"

namespace kestrel {

// The shipped table, when these are the texts of tasm80.tab and
// undocumented.tab as shipped.
std::optional<InstructionTable> builtinInstructionTable(std::string_view table, std::string_view undocumented);

// The equates of a shipped include file whose text this is.
std::optional<EquateTable> builtinEquateTable(std::string_view text);

}  // namespace kestrel
