// Where a front end finds tasm80.tab and the include files, and reading
// the instruction table from there.
#pragma once

#include <string>
#include <string_view>

#include "isa/instruction_table.h"

namespace kestrel {

// The data folder installed beside the executable: exeDir/data when it
// holds tasm80.tab (a build folder), else exeDir/../share/kestrel, written
// without the "..": /usr/share/kestrel for /usr/bin. Never the current
// folder: a tasm80.tab that happens to lie where the command runs does not
// replace Kestrel's own. Returned with a trailing separator.
std::string findTableDir(const std::string& exeDir);

// An instruction table of the data folder (tasm80.tab and undocumented.tab
// beside it, or a model's own: ez80.tab). Throws RunError as
// InstructionTable::load does.
InstructionTable loadInstructionTable(const std::string& dataDir, std::string_view fileName = "tasm80.tab");

}  // namespace kestrel
