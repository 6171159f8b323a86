#include "cli/terminal_text.h"

#include "base/hex.h"

namespace kestrel {

namespace {

std::string escaped(unsigned char c) {
    switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\r': return "\\r";
    case 0x1B: return "\\e";
    default: return "\\x" + hexDigits(c, 2);
    }
}

}  // namespace

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += escaped(c);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += "\\u00" + hexDigits(static_cast<unsigned char>(text[++i]), 2);  // C1: U+0080 to U+009F
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace kestrel
