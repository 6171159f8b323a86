// The program as its link file stores it, before hex text is decoded: where
// it lies, whether it is hex text, and its first bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_file.h"

namespace kestrel {

// The stored program: after the headers (and the shell's signature or the
// token the model's layout has). It ends where the header's length says
// when the layout or a TI-83 Plus variable header asks so; else before the
// checksum (and the bytes the shell keeps there).
std::string_view storedBody(std::string_view file, const ProgramKind& kind, const CalculatorModel& model);

// The digits of a hex-text program: its line breaks (token 3F) dropped and
// the End, 0000 (and End) lines that close it taken off.
std::string hexTextDigits(std::string_view stored);

// Whether a TI-82 or TI-83 program is hex text: it ends with the End lines,
// or all of it is upper-case hexadecimal digits in pairs.
bool isHexText(std::string_view stored);

// The program's first bytes, at most n; of hex text, those its leading
// digit pairs give.
std::vector<std::uint8_t> openingBytes(std::string_view stored, bool squished, std::size_t n);

}  // namespace kestrel
