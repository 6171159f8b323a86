// Where a front end finds tasm80.tab and the include files.
#pragma once

#include <string>

namespace kestrel {

// The data folder installed beside the executable: exeDir/data when it
// holds tasm80.tab (a build folder), else exeDir/../share/kestrel. Never
// the current folder: a tasm80.tab that happens to lie where the command
// runs does not replace Kestrel's own. Returned with a trailing separator.
std::string findTableDir(const std::string& exeDir);

}  // namespace kestrel
