// The equate stage and the label stage: names in place of the addresses that
// an instruction refers to.
#pragma once

#include <optional>
#include <string>

#include "engine/pass_context.h"

namespace kestrel {

// Replaces the operand that starts with the first "0" of LineText by name,
// keeping at most ten characters after a number of numberLength characters.
// False when the text holds no "0".
bool replaceOperand(std::string& lineText, const std::string& name, std::size_t numberLength);

// The include file's name for an address key ("4540h"), recording the
// include line in equates.dat the first time the pass uses it.
std::optional<std::string> equateName(PassContext& c, const std::string& key);

// Names a system address from the calculator's include file. Sets
// PassContext::EquateFound. relative: the instruction is a relative jump.
void equateStage(PassContext& c, bool relative);

// Names an address inside the program "Label" n (jump targets) or "Str" n
// (addresses that loads use). True when the operand was replaced.
bool labelStage(PassContext& c, bool relative);

}  // namespace kestrel
