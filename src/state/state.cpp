/*
 * Cuts or blank-pads a text to two characters: "A" gives "A ".
 */
#include "state/state.h"

namespace kestrel {

std::string fixedSig(const std::string& text) {
    std::string s = text.substr(0, 2);
    s.resize(2, ' ');
    return s;
}

}  // namespace kestrel
