// Programs beyond what 16-bit counters hold: a 48 KiB program has more than
// 32767 instructions or data bytes, and its trailer still counts them right.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/pass_context.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The counters that a 16-bit design would overflow.
constexpr auto kWide = std::numeric_limits<std::int32_t>::max();
static_assert(std::numeric_limits<decltype(PassContext::TotalOpcodes)>::max() >= kWide);
static_assert(std::numeric_limits<decltype(PassContext::TotalData)>::max() >= kWide);
static_assert(std::numeric_limits<decltype(State::DataItems)>::max() >= kWide);
static_assert(std::numeric_limits<decltype(State::LabelCount)>::max() >= kWide);
static_assert(std::numeric_limits<decltype(State::StrCount)>::max() >= kWide);

constexpr std::size_t k48KiB = 48 * 1024;

std::string repeated(const std::string& unit, std::size_t times) {
    std::string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// Runs a TI-83 program at origin 0, so that 48 KiB end at C000.
RunOutput runAtZero(const TempDir& dir, const std::string& body) {
    return runFile(dir, "big.83p", linkFile("83", body), [](State& s) { s.OrgText = "0"; });
}

std::string counts(long long opcodes, long long data) {
    return crlf({" ; Total Opcodes: " + std::to_string(opcodes), " ; Total Data: " + std::to_string(data)});
}

}  // namespace

TEST(LargeProgram, FortyEightKiBOfInstructionsAreCounted) {
    TempDir dir;
    const RunOutput out = runAtZero(dir, std::string(k48KiB, '\0'));  // nop
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_NE(out.lst.find(counts(49152, 0)), std::string::npos);
    EXPECT_NE(out.src.find(counts(49152, 0)), std::string::npos);
    EXPECT_NE(out.lst.find(" BFFF   00        nop"), std::string::npos);
    EXPECT_NE(out.lst.find(" C000   \r\n"), std::string::npos);
}

TEST(LargeProgram, FortyEightKiBOfDataAreCounted) {
    TempDir dir;
    // ED alone starts no instruction, so every byte is data.
    const RunOutput out = runAtZero(dir, std::string(k48KiB, '\xED'));
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_NE(out.lst.find(counts(0, 49152)), std::string::npos);
    EXPECT_NE(out.src.find(counts(0, 49152)), std::string::npos);
}

// Every jr $+2 names the next instruction: 24576 labels, numbered on.
TEST(LargeProgram, LabelsOfALargeProgramAreNumberedOn) {
    TempDir dir;
    const RunOutput out = runAtZero(dir, repeated(bytes("18 00"), k48KiB / 2));
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_EQ(out.state.LabelCount, 24576);
    EXPECT_NE(out.src.find(counts(24576, 0)), std::string::npos);
    EXPECT_NE(out.src.find(crlf({"     jr   Label24576", "", "Label24576:", ""})), std::string::npos);
    EXPECT_NE(out.lst.find(crlf({"Label24575:", " BFFE   1800      jr   Label24576", "", "Label24576:", " C000   "})),
              std::string::npos);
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
    EXPECT_EQ(out.state.StrCount, 8192);
    EXPECT_NE(out.src.find(crlf({"     ld   hl, Str8192", "     ret          ", "", "Str1:", "     .db  \"Hi\", 00h"})),
              std::string::npos);
    EXPECT_NE(out.src.find(crlf({"", "Str8192:", "     .db  \"Hi\", 00h"})), std::string::npos);
    EXPECT_NE(out.src.find(counts(8193, 24576)), std::string::npos);
}
