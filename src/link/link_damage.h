// What is wrong with a link file whose first program can still be read:
// lengths that disagree with the file's size, a wrong checksum, or more
// than the one variable. The run goes on with the first program and names
// the damage on the status line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Each problem of the link file as a phrase ("its checksum is 1234h, its
// data sums to 0F3Ch"); empty when the file is sound. With variablesRead
// (a group, each of its variables taken in turn) more than one variable is
// no damage.
std::vector<std::string> linkFileDamage(std::string_view file, bool variablesRead = false);

}  // namespace kestrel
