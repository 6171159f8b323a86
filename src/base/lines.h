// Lines of texts that people edit: any line end (CR LF, CR or LF) counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The lines without their ends; a last line without an end counts when it
// is not empty.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace kestrel
