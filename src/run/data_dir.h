// Where a front end finds tasm80.tab and the include files.
#pragma once

#include <string>

namespace kestrel {

// The current folder when it holds tasm80.tab; otherwise the data folder
// installed beside the executable (exeDir/data, or exeDir/../share/kestrel).
// Returned with a trailing separator.
std::string findTableDir(const std::string& exeDir);

}  // namespace kestrel
