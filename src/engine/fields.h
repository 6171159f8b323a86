// Fields of the work files equates.dat and labels.dat.
#pragma once

#include <string>
#include <vector>

namespace kestrel {

// Blanks and tabs before a field are skipped, a field ends at a comma or at
// the end of the line, and a field in double quotes loses its quotes.
std::vector<std::string> fieldsOf(const std::string& line);

}  // namespace kestrel
