// Lines of texts that people edit: any line end (CR LF, CR or LF) counts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The lines without their ends, as views into the text; a last line
// without an end counts when it is not empty.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace kestrel
