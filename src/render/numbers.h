// Numbers as the outputs write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/address.h"
#include "disasm/options.h"

namespace kestrel {

// How an assembler's numbers look: the marks around hexadecimal and binary
// digits.
struct NumberStyle {
    std::string_view hexPrefix, hexSuffix;        // "", "h"; or "$", ""
    std::string_view binaryPrefix, binarySuffix;  // "", "b"; or "%", ""
    // A hexadecimal number starts with a digit, as an assembler that reads
    // a trailing h takes a letter first for a name: a 0 goes in front of one
    // that would start with a letter, and in front of every address (09D95h).
    bool digitFirst = false;
};

// A byte in the chosen data format: 0A0h, 160, 10100000b, or two digits.
// With minimalDigits the hexadecimal form has no leading zero digit (5h).
std::string byteText(unsigned value, DataFormat format, const NumberStyle& style, bool minimalDigits = false);

// A number in hexadecimal, at least minDigits digits (9327h, 0A000h).
std::string hexNumber(Address value, const NumberStyle& style, int minDigits = 1);

// A 16-bit value or an address as an operand: at least four digits (09D95h).
std::string addressOperand(Address value, const NumberStyle& style);

// What is added to a name to make an address: a digit alone below 10, else
// a hexadecimal number (plotSScreen+1, appBackUpScreen+51h, plotSScreen+0A0h).
std::string offsetText(unsigned value, const NumberStyle& style);

}  // namespace kestrel
