// Where a front end finds tasm80.tab and the include files, and reading
// the instruction table from there.
#pragma once

#include <string>

#include "isa/instruction_table.h"
#include "isa/operand.h"
#include "link/calculator_models.h"

namespace kestrel {

// The data folder installed beside the executable: exeDir/data when it
// holds tasm80.tab (a build folder), else exeDir/../share/kestrel, written
// without the "..": /usr/share/kestrel for /usr/bin. Never the current
// folder: a tasm80.tab that happens to lie where the command runs does not
// replace Kestrel's own. Returned with a trailing separator.
std::string findTableDir(const std::string& exeDir);

// The instruction set's table from the data folder (the Z80's tasm80.tab
// and undocumented.tab, the eZ80's ez80.tab). Throws RunError as
// InstructionTable::load does.
InstructionTable loadInstructionTable(const std::string& dataDir, InstructionSet set = InstructionSet::Z80);

// The instruction set and mode of a model's processor.
struct ProcessorSet {
    InstructionSet set;
    Mode mode;
};
ProcessorSet processorSet(Processor processor);

}  // namespace kestrel
