// Output file names: proposed from the input's name, checked at Start.
#pragma once

#include <string>

#include "run/host.h"
#include "state/state.h"

namespace kestrel {

// The input's name up to its first ".".
std::string baseName(const std::string& inputName);

// Fills ListFile, DisassembledFile and UnsquishedFile from InputName.
void proposeNames(State& state);

// Sets InputDir from the folder (adding a separator), checks the three names
// and sets FileError (" Invalid File Name" or empty), which also becomes the
// status line.
void checkfiles(State& state, Host& host, const std::string& folder);

}  // namespace kestrel
