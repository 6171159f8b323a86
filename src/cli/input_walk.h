// The files a command takes: each file named and, with recursive (-r), of
// each folder named the calculator files in it and below it, in the order
// of their names. Without it a folder is an input refused like any path
// that names no regular file.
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

CommandInputs walkInputs(const std::vector<std::string>& given, bool recursive);

}  // namespace kestrel
