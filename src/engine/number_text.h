// The number texts of the listing and the source. These work on fields of
// the run state: the caller sets the input field and reads the output field.
#pragma once

#include <cstdint>
#include <string>

#include "state/state.h"

namespace kestrel {

// HexText -> DecValue: hexadecimal digits in either case read from the left;
// blanks, tabs and line feeds are skipped; reading stops at any other
// character; eight digits from 8 up read as a negative 32-bit value.
void hextodec(State& s);

// PC -> PcText: upper-case hexadecimal, at least four digits.
void dodapc(State& s);

// Puts "0" in front of text that starts with a letter digit (the caller's
// text changes) and sets NumberText to the text followed by "h".
void putin0(State& s, std::string& temp1);

// Rewrites DataText (two hexadecimal digits) in the DataType form:
// 1 "0FFh", 2 "255", 3 "11111111b".
void whattype(State& s);

// The same as hextodec, as a plain function of the text.
std::int32_t hexValue(const std::string& text);

// The value of one upper-case hexadecimal digit, or -1.
constexpr int upperHexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Upper-case hexadecimal without leading zeros; negative values as their
// 32-bit two's complement.
std::string hexText(std::int64_t value);

// Upper-case hexadecimal with zeros in front to make at least four digits.
std::string hex4(std::int64_t value);

}  // namespace kestrel
