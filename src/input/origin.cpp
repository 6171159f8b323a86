#include "input/origin.h"

#include <cctype>

#include "engine/number_text.h"

namespace kestrel {

void getpc(State& s) {
    s.HexText = s.OrgText;
    hextodec(s);
    s.PC = s.DecValue;
    s.Origin = s.DecValue;
}

bool originTextUsable(const std::string& text) {
    int digits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) break;
        ++digits;
    }
    return digits <= 8;
}

}  // namespace kestrel
