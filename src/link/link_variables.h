// The variables a link file holds, one after another after its header: a
// single program, or a group of programs and other variables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct LinkVariable {
    std::size_t at;   // where its entry starts: the header's length
    std::size_t end;  // just past its body
    std::uint8_t type;
    std::string name;  // printable characters, others as '?'
};

// The variables from the first on, up to the first that does not fit in the
// file's data (the checksum excluded).
std::vector<LinkVariable> linkVariables(std::string_view file);

// The variable's name at `at` in the file as text: printable characters,
// others as '?'.
std::string variableName(std::string_view file, std::size_t at);

// The first few names, then how many more: "A, B, C and 12 more"; a
// status line stays a line however many variables a file holds.
std::string someNames(const std::vector<std::string>& names);

// Whether the variable is a program (protected or not), which Kestrel reads.
bool isProgramVariable(const LinkVariable& variable);

// What the status line calls a variable of this type: "a real number".
std::string variableTypeText(std::uint8_t type);

// The link file with this variable alone in it: the file's header, the
// variable's entry and a checksum that fits.
std::string singleVariableFile(std::string_view file, const LinkVariable& variable);

}  // namespace kestrel
