// A stage that cannot open, read or write a file ends the run with this.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrel {

struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The input is no program Kestrel can disassemble; the text says why.
struct InputRefused : RunError {
    using RunError::RunError;
};

}  // namespace kestrel
