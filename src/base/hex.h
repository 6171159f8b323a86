// Hexadecimal texts of numbers and addresses, and their digits.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/address.h"

namespace kestrel {

// The value of an upper-case hexadecimal digit, or -1.
constexpr int upperHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of a hexadecimal digit of either case, or -1.
constexpr int hexDigitValue(char c) { return c >= 'a' && c <= 'f' ? c - 'a' + 10 : upperHexDigit(c); }

// The byte two upper-case digits give, or -1.
constexpr int hexPairValue(char high, char low) {
    const int h = upperHexDigit(high), l = upperHexDigit(low);
    return h < 0 || l < 0 ? -1 : h * 16 + l;
}

// Upper-case digits, at least minDigits of them. A negative value is
// written as its 32-bit two's complement.
std::string hexDigits(std::int64_t value, int minDigits = 1);
void appendHexDigits(std::string& out, std::int64_t value, int minDigits = 1);

// Two digits for every byte, as a listing's byte column and a calculator's
// hex text write them.
void appendHexBytes(std::string& out, std::span<const std::uint8_t> bytes);

// An address as the listing shows it: at least four digits.
inline std::string addressText(Address a) { return hexDigits(a, 4); }
inline void appendAddressText(std::string& out, Address a) { appendHexDigits(out, a, 4); }

// Reads hexadecimal digits of either case, skipping blanks, tabs and line
// feeds, up to the first other character; the value wraps at 32 bits.
std::uint32_t leadingHexValue(std::string_view text);

// The 32-bit number an address text stands for, as the listing's readers
// compare it: a program placed past 7FFFFFFF compares as negative.
inline std::int32_t as32Bit(Address a) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(a)); }

}  // namespace kestrel
