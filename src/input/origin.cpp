/*
 * Checks that the origin text is a hexadecimal number of at most eight digits, and converts it
 * into PC and Origin through hextodec.
 */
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') continue;
        // The assembler's own suffix ends the number, as in "9D95h".
        if ((c == 'h' || c == 'H') && digits > 0 && text.find_first_not_of(" \t\n", i + 1) == std::string::npos)
            break;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "Origin is not a hexadecimal number: " + text;
        ++digits;
    }
    return digits <= 8 ? std::string() : "Origin too long: at most 8 hexadecimal digits";
}

}  // namespace kestrel
