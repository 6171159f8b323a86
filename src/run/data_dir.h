// Where a front end finds tasm80.tab and the include files.
#pragma once

#include <string>

namespace kestrel {

// The current folder when it holds tasm80.tab; otherwise the data folder
// installed beside the executable (exeDir/data, or exeDir/../share/kestrel).
// Returned with a trailing separator.
std::string findTableDir(const std::string& exeDir);

// A fresh private folder for a run's work files, created under the system's
// temporary folder. Throws std::runtime_error when none can be made.
std::string makePrivateFolder();

// Removes a folder made by makePrivateFolder, with whatever it still holds.
void removeFolder(const std::string& folder);

}  // namespace kestrel
