// Numbers as the outputs write them.
#pragma once

#include <cstdint>
#include <string>

#include "base/address.h"
#include "disasm/options.h"

namespace kestrel {

// A byte in the chosen data format: 0A0h, 160, 10100000b, or two digits.
// With minimalDigits the hexadecimal form has no leading zero digit (5h).
std::string byteText(unsigned value, DataFormat format, bool minimalDigits = false);

// A number in hexadecimal, at least minDigits digits and "h", with a 0 in
// front when it would start with a letter, which an assembler reads as a
// name (9327h, 0A000h).
std::string hexNumber(Address value, int minDigits = 1);

// A 16-bit value or an address as an operand: 0 in front, at least four
// digits, h (09D95h).
std::string addressOperand(Address value);

// What is added to a name to make an address: a digit alone below 10, else
// a hexadecimal number (plotSScreen+1, appBackUpScreen+51h, plotSScreen+0A0h).
std::string offsetText(unsigned value);

}  // namespace kestrel
