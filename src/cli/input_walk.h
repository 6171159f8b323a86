// The files a command takes: each file named and, of each folder named
// (with -r or without), the calculator files in it and below it, in the
// order of their names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kestrel {

struct CommandInputs {
    std::vector<std::string> files;
    bool walked = false;       // a folder was among the inputs
    std::size_t leftOut = 0;  // files in the folders that are no calculator file
};

CommandInputs walkInputs(const std::vector<std::string>& given);

}  // namespace kestrel
