/*
 * Formats numbers and bytes as uppercase hex digits from a lookup table, and reads a leading hex
 * value from text.
 */
#include "base/hex.h"

namespace kestrel {

void appendHexDigits(std::string& out, std::int64_t value, int minDigits) {
    static const char digits[] = "0123456789ABCDEF";
    if (minDigits == 4 && value >= 0 && value <= 0xFFFF) {  // an address: nearly every line has one
        const char four[] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15], digits[(value >> 4) & 15],
                             digits[value & 15]};
        out.append(four, 4);
        return;
    }
    auto v = static_cast<std::uint64_t>(value);
    // A negative value is shown as its low 32 bits: -16 with minDigits 2 gives FFFFFFF0.
    if (value < 0) v &= 0xFFFFFFFFu;
    char buf[20];
    char* const end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = digits[v & 15];
        v >>= 4;
    } while (v != 0);
    while (end - p < minDigits) *--p = '0';
    out.append(p, end);
}

void appendHexBytes(std::string& out, std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    for (const std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
}

std::string hexDigits(std::int64_t value, int minDigits) {
    std::string text;
    appendHexDigits(text, value, minDigits);
    return text;
}

// Spaces, tabs and newlines between digits are skipped, and only the last eight digits survive the
// 32-bit shift: 1234 5678 9 gives 0x23456789.
std::uint32_t leadingHexValue(std::string_view text) {
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') continue;
        const int digit = hexDigitValue(c);
        if (digit < 0) break;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

}  // namespace kestrel
