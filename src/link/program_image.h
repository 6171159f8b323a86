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
    // How many bytes of the body stand before the origin the kind gives: a
    // CrASH program's signature, which its source assembles in front of
    // the program (.org 9101h, then .db 0D5h, 00h, 11h).
    std::size_t beforeOrigin = 0;
};

// Takes the body out of the link file: after the headers (and the TI-83
// Plus token), as long as the header says (a TI-83 Plus program) or up to
// the checksum, without the closing End lines, and from hex text when the
// program is not squished; a CrASH program with its signature in front. A hex text with other characters or
// half a byte throws InputRefused naming the file.
ProgramImage readProgramImage(std::string_view file, const ProgramKind& kind, const std::string& fileName,
                              std::span<const CalculatorModel> models = calculatorModels());

// The program as the hexadecimal text a calculator keeps (the unsquished
// text file).
std::string hexTextOf(const std::vector<std::uint8_t>& body);

}  // namespace kestrel
