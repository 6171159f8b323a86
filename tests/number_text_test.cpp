// The number texts that give the listing and the source their look.
#include <gtest/gtest.h>

#include <climits>

#include "base/hex.h"
#include "render/dialect.h"
#include "render/numbers.h"

using namespace kestrel;

namespace {

const NumberStyle& kTasm = dialectOf(SourceSyntax::Tasm).numbers;

TEST(HexValue, ReadsHexadecimalTextTheWayTheOriginBoxNeedsIt) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"9327", 37671},
        {"", 0},
        {"12G4", 18},           // reading stops at the first other character
        {"G1", 0},              // nothing read
        {"ffff", 65535},        // either case; four digits are never negative
        {"FFFF", 65535},
        {"0FFh", 255},          // the h of a number text ends the digits
        {" 9 3\t2\n7", 37671},  // blanks, tabs and line feeds inside are skipped
        {"7FFFFFFF", INT32_MAX},
        {"80000000", INT32_MIN},  // eight digits from 8 up are negative
        {"FFFFFFFF", -1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(static_cast<std::int32_t>(leadingHexValue(text)), value) << '"' << text << '"';
}

TEST(AddressText, GivesAtLeastFourUpperCaseDigits) {
    const std::pair<Address, std::string> cases[] = {
        {0, "0000"}, {5, "0005"}, {0xABC, "0ABC"}, {0x9327, "9327"}, {0xFFFF, "FFFF"}, {0x10000, "10000"},
    };
    for (const auto& [pc, text] : cases) EXPECT_EQ(addressText(pc), text) << pc;
}

TEST(ByteText, RendersADataByteInTheChosenForm) {
    struct Case {
        DataFormat format;
        unsigned value;
        std::string text;
    };
    const Case cases[] = {
        {DataFormat::Hex, 0x0A, "0Ah"},           {DataFormat::Hex, 0xFF, "0FFh"},
        {DataFormat::Hex, 0x00, "00h"},           {DataFormat::Hex, 0x41, "41h"},
        {DataFormat::Hex, 0xB7, "0B7h"},          {DataFormat::Hex, 0x7B, "7Bh"},  // a 0 before a letter digit
        {DataFormat::Hex, 0xA0, "0A0h"},          {DataFormat::Decimal, 0x0A, "10"},
        {DataFormat::Decimal, 0xFF, "255"},       {DataFormat::Decimal, 0x00, "0"},
        {DataFormat::Decimal, 0x80, "128"},       {DataFormat::Binary, 0x0A, "00001010b"},
        {DataFormat::Binary, 0xFF, "11111111b"},  {DataFormat::Binary, 0x00, "00000000b"},
        {DataFormat::Binary, 0x01, "00000001b"},  {DataFormat::Digits, 0x0A, "0A"},
        {DataFormat::Digits, 0xFF, "FF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(byteText(c.value, c.format, kTasm), c.text) << static_cast<int>(c.format) << ", " << c.value;
}

TEST(AddressOperand, HasALeadingZeroAndAtLeastFourDigits) {
    const std::pair<Address, std::string> cases[] = {
        {0x9D95, "09D95h"}, {0x0001, "00001h"}, {0x1234, "01234h"}, {0x10000, "010000h"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(addressOperand(value, kTasm), text) << value;
}

}  // namespace
