// Each shell a program may be written for, one row per calculator model
// that has it: the bytes that tell it, the origin it loads programs at,
// what the status line says and the include file it brings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "link/calculator_models.h"

namespace kestrel {

enum class ShellKind {
    None,
    Ash,         // TI-82
    Crash,       // TI-82
    OShell,      // TI-82
    SosModule,   // TI-83
    AShellFile,  // TI-83
    SosFile,     // TI-83
    IonFile,     // TI-83 and TI-83 Plus
    IonModule,   // TI-83 and TI-83 Plus
    Venus,       // TI-83
    MirageOS,    // TI-83 Plus
    DoorsCS,     // TI-83 Plus
};

// The values one byte of a shell's opening may have: one, or either of two.
struct OpeningByte {
    std::uint8_t value, alternative;
};

struct Shell {
    ShellKind kind;
    Calculator calculator;
    // The program's first bytes, or the signature a shell keeps before it
    // (a model's BodyLayout::shellSignature); either opening tells it.
    std::span<const OpeningByte> opening, otherOpening;
    std::string_view origin;       // hex digits; empty: the model's
    std::string_view status;       // "ION File", as in "TI-83 Program      ION File"
    std::string_view includeFile;  // empty: the model's
    std::size_t bytesAfterBody;    // bytes it keeps between the program and the checksum
    bool signatureInProgram;       // its signature is loaded with the program, before the origin
    SystemCallForms systemCalls;   // beside the model's
};

std::span<const Shell> shells();

// The shell whose opening the bytes have, first in the table's order; nullptr: none.
const Shell* shellOpening(Calculator calculator, std::span<const std::uint8_t> bytes);

// The shell's row for the calculator; nullptr for ShellKind::None.
const Shell* shellRow(Calculator calculator, ShellKind kind);

// The system calls of a program of the model written for the shell.
SystemCallForms systemCallForms(Calculator calculator, ShellKind kind);

}  // namespace kestrel
