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

std::string originProblem(const std::string& text) {
    int digits = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "Origin is not a hexadecimal number: " + text;
        ++digits;
    }
    return digits <= 8 ? std::string() : "Origin too long: at most 8 hexadecimal digits";
}

}  // namespace kestrel
