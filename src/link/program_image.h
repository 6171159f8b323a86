// The program image: the program's bytes taken out of its link file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_file.h"

namespace kestrel {

struct ProgramImage {
    ProgramKind kind;
    std::vector<std::uint8_t> body;
    // Bytes at the end of the body that no instruction or data line starts
    // at: a squished TI-83 Plus program keeps one checksum byte there.
    std::size_t undecodedTail = 0;
};

// Takes the body out of the link file: after the headers (and the TI-83
// Plus token), without the checksum and closing lines, and from hex text
// when the program is not squished. A hex text with other characters or
// half a byte throws InputRefused naming the file.
ProgramImage readProgramImage(std::string_view file, const ProgramKind& kind, const std::string& fileName);

// The program as the hexadecimal text a calculator keeps (the unsquished
// text file).
std::string hexTextOf(const std::vector<std::uint8_t>& body);

}  // namespace kestrel
