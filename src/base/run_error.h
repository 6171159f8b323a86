// Errors that end a run; their text is shown on the status line.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrel {

// A file could not be opened, read or written.
struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The input is no program Kestrel can disassemble; the text says why.
struct InputRefused : RunError {
    using RunError::RunError;
};

}  // namespace kestrel
