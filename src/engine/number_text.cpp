/*
 * Converts between hexadecimal text and numbers for the listing and the source. hexValue and
 * hexDigits are the plain conversions. The State functions wrap them, reading one field of the run
 * state and writing another. whattype chains putin0 or hextodec to turn a byte's two digits into
 * the chosen data form.
 */
#include "engine/number_text.h"

#include <cctype>

namespace kestrel {

std::int32_t hexValue(const std::string& text) {
    std::uint32_t value = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        // The shift works on an unsigned value, so more than eight digits keep only the last
        // eight.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    // "FFFFFFFF" gives -1 and "7FFFFFFF" gives 2147483647.
    return static_cast<std::int32_t>(value);
}

namespace {
// Upper-case hexadecimal digits, at least minDigits of them, written from
// the right into a buffer: this runs for every line of a pass.
std::string hexDigits(std::int64_t value, int minDigits) {
    static const char digits[] = "0123456789ABCDEF";
    auto v = static_cast<std::uint64_t>(value);
    // A negative value keeps its low 32 bits, so -1 gives "FFFFFFFF" rather than sixteen Fs.
    // Sixteen places hold any 64-bit value.
    if (value < 0) v &= 0xFFFFFFFFu;
    char buf[16];
    char* end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = digits[v & 15];
        v >>= 4;
    } while (v != 0);
    while (end - p < minDigits) *--p = '0';
    return std::string(p, end);
}
}  // namespace

std::string hexText(std::int64_t value) { return hexDigits(value, 1); }

std::string hex4(std::int64_t value) { return hexDigits(value, 4); }

void hextodec(State& s) { s.DecValue = hexValue(s.HexText); }

void dodapc(State& s) { s.PcText = hex4(s.PC); }

void putin0(State& s, std::string& temp1) {
    // An empty text also gets the 0, giving "0h".
    if (temp1.empty() || std::string("ABCDEF").find(temp1[0]) != std::string::npos)
        temp1.insert(0, "0");
    s.NumberText = temp1 + "h";
}

void whattype(State& s) {
    switch (s.DataType) {
    case 1: {
        std::string copy = s.DataText;
        putin0(s, copy);
        s.DataText = s.NumberText;
        break;
    }
    case 2:
        s.HexText = s.DataText;
        hextodec(s);
        // "FF" gives "255".
        s.DataText = std::to_string(static_cast<std::uint32_t>(s.DecValue));
        break;
    case 3: {
        s.HexText = s.DataText;
        hextodec(s);
        auto v = static_cast<std::uint32_t>(s.DecValue);
        std::string bits;
        do {
            bits.insert(bits.begin(), static_cast<char>('0' + (v & 1)));
            v >>= 1;
        } while (v != 0);
        // The bits are padded to at least eight: "05" gives "00000101b". Longer values keep all
        // their bits.
        if (bits.size() < 8) bits.insert(0, 8 - bits.size(), '0');
        s.DecValue = 0;
        s.NumberText = bits;
        s.DataText = bits + "b";
        break;
    }
    default:
        break;
    }
}

}  // namespace kestrel
