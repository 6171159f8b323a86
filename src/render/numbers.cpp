/*
 * Turns numbers into the text an assembler reads: bytes in the chosen data format, hexadecimal
 * numbers with the style's marks, four-digit address operands and the offsets added to names.
 * byteText's hexadecimal case and offsetText both go through hexNumber, so a style's digitFirst
 * rule is applied there for them.
 */
#include "render/numbers.h"

#include "base/hex.h"

namespace kestrel {

std::string byteText(unsigned value, DataFormat format, const NumberStyle& style, bool minimalDigits) {
    const int minDigits = minimalDigits ? 1 : 2;
    switch (format) {
    case DataFormat::Digits:
        return hexDigits(value, minDigits);
    case DataFormat::Hex:
        return hexNumber(value, style, minDigits);
    case DataFormat::Decimal:
        return std::to_string(value);
    case DataFormat::Binary: {
        std::string bits;
        // Bits are put in from the low end; the bits.empty() test makes zero give "0" rather than
        // nothing, and values above 255 keep all their bits.
        for (unsigned v = value; v != 0 || bits.empty(); v >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (v & 1)));
        // Padding to eight bits: 5 gives "101", then "00000101".
        if (bits.size() < 8) bits.insert(0, 8 - bits.size(), '0');
        return std::string(style.binaryPrefix) + bits + std::string(style.binarySuffix);
    }
    }
    // Reached only for a format value that no case names.
    return hexDigits(value, minDigits);
}

// Built in place: the outputs write one or two of these on most lines.
std::string hexNumber(Address value, const NumberStyle& style, int minDigits) {
    std::string text(style.hexPrefix);
    const std::size_t first = text.size();
    // The 0 goes in first and is taken out if the next digit is 0-9: 9327h keeps no 0, while
    // 0A000h keeps it.
    if (style.digitFirst) text += '0';
    appendHexDigits(text, value, minDigits);
    if (style.digitFirst && upperHexDigit(text[first + 1]) < 10) text.erase(first, 1);
    text += style.hexSuffix;
    return text;
}

std::string addressOperand(Address value, const NumberStyle& style) {
    std::string text(style.hexPrefix);
    // With digitFirst an operand always keeps the leading 0, so 1234h is written 01234h.
    if (style.digitFirst) text += '0';
    appendHexDigits(text, value, 4);
    text += style.hexSuffix;
    return text;
}

std::string offsetText(unsigned value, const NumberStyle& style) {
    // 1 gives "1", 51h gives "51h" and 0A0h gives "0A0h".
    return value < 10 ? std::to_string(value) : hexNumber(value, style);
}

}  // namespace kestrel
