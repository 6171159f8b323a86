// What an instruction does with the accumulator, a.
#pragma once

#include <cstdint>

namespace kestrel {

enum class AccumulatorUse : std::uint8_t {
    Untouched,  // a keeps its value (or a and b, or a: a is as it was)
    Compared,   // cp: a is compared with the operand and kept
    Changed,    // a takes a new value: ld a,n, add a,b, in a,(n), pop af...
};

}  // namespace kestrel
