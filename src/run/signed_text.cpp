/*
 * Writes a minus or a blank, then the digits.
 */
#include "run/signed_text.h"

namespace kestrel {

std::string numberText(long long value) {
    // Negating via -(value + 1) + 1ULL lets the lowest long long convert without overflow.
    if (value < 0) return "-" + std::to_string(-(value + 1) + 1ULL);
    return " " + std::to_string(value);
}

}  // namespace kestrel
