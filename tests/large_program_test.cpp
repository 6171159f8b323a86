// Programs beyond what 16-bit counters hold: a 48 KiB program has more than
// 32767 instructions or data bytes, labels or strings, and its trailer and
// names still count them right.
#include <gtest/gtest.h>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

constexpr std::size_t k48KiB = 48 * 1024;

std::string repeated(const std::string& unit, std::size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// Runs a TI-83 program at origin 0, so that 48 KiB end at C000.
RunOutput runAtZero(const TempDir& dir, const std::string& body) {
    return runFile(dir, "big.83p", linkFile("83", body), [](RunRequest& r) { r.originText = "0"; });
}

std::string counts(long long opcodes, long long data) {
    return crlf({" ; Total Opcodes: " + std::to_string(opcodes), " ; Total Data: " + std::to_string(data)});
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(LargeProgram, FortyEightKiBOfInstructionsAreCounted) {
    TempDir dir;
    const RunOutput out = runAtZero(dir, std::string(k48KiB, '\0'));  // nop
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_TRUE(holds(out.lst, counts(49152, 0)));
    EXPECT_TRUE(holds(out.src, counts(49152, 0)));
    EXPECT_TRUE(holds(out.lst, " BFFF   00        nop"));
    EXPECT_TRUE(holds(out.lst, " C000   \r\n"));
}

TEST(LargeProgram, FortyEightKiBOfDataAreCounted) {
    TempDir dir;
    // ED alone starts no instruction, so every byte is data.
    const RunOutput out = runAtZero(dir, std::string(k48KiB, '\xED'));
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_TRUE(holds(out.lst, counts(0, 49152)));
    EXPECT_TRUE(holds(out.src, counts(0, 49152)));
}

// Every jr $+2 names the next instruction: 24576 labels, numbered on.
TEST(LargeProgram, LabelsOfALargeProgramAreNumberedOn) {
    TempDir dir;
    const RunOutput out = runAtZero(dir, repeated(bytes("18 00"), k48KiB / 2));
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_TRUE(holds(out.src, counts(24576, 0)));
    EXPECT_TRUE(holds(out.src, crlf({"     jr   Label24576", "", "Label24576:", ""})));
    EXPECT_FALSE(holds(out.src, "Label24577"));
    EXPECT_TRUE(holds(out.lst, crlf({"Label24575:", " BFFE   1800      jr   Label24576", "", " ; jumped to from 0BFFEh", "Label24576:", " C000   "})));
}

// Strings: a load of every string's address, then the strings.
TEST(LargeProgram, StringsOfALargeProgramAreNumberedOn) {
    TempDir dir;
    constexpr std::size_t kStrings = 8192;  // 3 bytes of load and 3 of string each
    std::string code, strings;
    for (std::size_t i = 0; i < kStrings; ++i) {
        const std::size_t at = 3 * kStrings + 1 + 3 * i;  // after the loads and a ret
        code += bytes("21") + static_cast<char>(at & 0xFF) + static_cast<char>(at >> 8);
        strings += "Hi" + std::string(1, '\0');
    }
    const RunOutput out = runAtZero(dir, code + bytes("C9") + strings);
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_TRUE(holds(out.src, crlf({"     ld   hl, Str8192", "     ret          ", "", "Str1:", "     .db  \"Hi\", 00h"})));
    EXPECT_TRUE(holds(out.src, crlf({"", "Str8192:", "     .db  \"Hi\", 00h"})));
    EXPECT_FALSE(holds(out.src, "Str8193"));
    EXPECT_TRUE(holds(out.src, counts(8193, 24576)));
}
