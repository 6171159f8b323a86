// A stage that cannot open, read or write a file ends the run with this.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrel {

struct RunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace kestrel
