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

std::string hexNumber(Address value, int minDigits) {
    const std::string digits = hexDigits(value, minDigits);
    return (upperHexDigit(digits[0]) >= 10 ? "0" : "") + digits + "h";
}

std::string addressOperand(Address value) { return "0" + hexDigits(value, 4) + "h"; }

std::string offsetText(unsigned value) { return value < 10 ? std::to_string(value) : hexNumber(value); }

}  // namespace kestrel
