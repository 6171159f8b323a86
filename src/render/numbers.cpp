#include "render/numbers.h"

#include "base/hex.h"

namespace kestrel {

std::string byteText(unsigned value, DataFormat format, bool minimalDigits) {
    const int minDigits = minimalDigits ? 1 : 2;
    switch (format) {
    case DataFormat::Digits:
        return hexDigits(value, minDigits);
    case DataFormat::Hex:
        return hexNumber(value, minDigits);
    case DataFormat::Decimal:
        return std::to_string(value);
    case DataFormat::Binary: {
        std::string bits;
        for (unsigned v = value; v != 0 || bits.empty(); v >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (v & 1)));
        if (bits.size() < 8) bits.insert(0, 8 - bits.size(), '0');
        return bits + "b";
    }
    }
    return hexDigits(value, minDigits);
}

// Built in place: the outputs write one or two of these on most lines.
std::string hexNumber(Address value, int minDigits) {
    std::string text = "0";
    appendHexDigits(text, value, minDigits);
    if (upperHexDigit(text[1]) < 10) text.erase(0, 1);
    text += 'h';
    return text;
}

std::string addressOperand(Address value) {
    std::string text = "0";
    appendHexDigits(text, value, 4);
    text += 'h';
    return text;
}

std::string offsetText(unsigned value) { return value < 10 ? std::to_string(value) : hexNumber(value); }

}  // namespace kestrel
