// The summary at the head of the listing, as comment lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "disasm/program_summary.h"
#include "render/numbers.h"

namespace kestrel {

// includeName: the include file the system names come from; "": none.
std::vector<std::string> summaryLines(const ProgramSummary& summary, const SymbolTable& symbols,
                                      std::string_view includeName, const NumberStyle& numbers);

}  // namespace kestrel
