// The symbol file a run leaves beside the program: the user's lines as they
// were, then what the run found, so the user starts from something.
#pragma once

#include <string>
#include <string_view>

#include "disasm/listing.h"

namespace kestrel {

// previous is the symbol file's text before the run (empty when there was
// none); its line ends are kept, CR LF for a new file.
std::string symbolFileText(std::string_view previous, const Listing& listing, std::string_view programName);

}  // namespace kestrel
