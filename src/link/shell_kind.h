// The shell a program is written for, told by its first bytes, and the
// origin that shell loads it at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "link/link_file.h"

namespace kestrel {

// A TI-82 shell keeps its signature in the three bytes before the program.
void detectTi82Shell(std::string_view signature, ProgramKind& kind);
inline constexpr std::size_t kCrashSignatureBytes = 3;  // D5 00 11

// The shell of a TI-83 or TI-83 Plus program from its first bytes (after
// the TI-83 Plus token, decoded when it is hex text), and its origin.
void detectShell(std::span<const std::uint8_t> opening, ProgramKind& kind);

// Whether the bytes open the header of a TI-83 Plus shell.
bool opensTi83PlusShell(std::span<const std::uint8_t> opening);

}  // namespace kestrel
