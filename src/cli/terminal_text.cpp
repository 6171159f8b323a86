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

// The length of the UTF-8 sequence at text[i], or 0 when none starts there
// (a stray continuation byte, a byte no UTF-8 holds, an overlong form, a
// surrogate, a sequence cut short).
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = at(i);
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    for (std::size_t k = 1; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    const unsigned second = at(i + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return n;
}

}  // namespace

std::string terminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += escaped(c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t n = utf8Length(text, i); n == 0) {
            out += escaped(c);  // a raw byte: 9Bh alone is a terminal's CSI
        } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += "\\u00" + hexDigits(static_cast<unsigned char>(text[++i]), 2);  // C1: U+0080 to U+009F
        } else {
            out.append(text.substr(i, n));
            i += n - 1;
        }
    }
    return out;
}

}  // namespace kestrel
