// TI-83 Plus system calls: with the option on, the word after rst 28h is one
// ".dw" line of its own, named from ti83plus.inc where it can be.
#include <gtest/gtest.h>

#include "engine/files.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

struct Case {
    const char* name;
    const char* code;       // the program after the squished-program token
    bool sysCalls;
    bool equates;
    std::vector<std::string> sourceBody;  // source lines after the origin block
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Finished source lines after ".org" and its empty line, up to the trailer.
std::vector<std::string> body(const std::string& source) {
    const auto lines = outputLines(source);
    std::vector<std::string> out;
    bool inBody = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (inBody && lines[i].rfind(" ;", 0) == 0) break;
        if (inBody) out.push_back(lines[i]);
        if (lines[i].rfind(".org", 0) == 0) {
            inBody = true;
            ++i;  // the empty line after the origin
        }
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

class SystemCalls : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { setenv("SOURCE_DATE_EPOCH", "0", 1); }
};

}  // namespace

TEST_P(SystemCalls, WordAfterRst28IsACallWord) {
    const Case& c = GetParam();
    TempDir dir;
    // The checksum's first byte stays in a TI-83 Plus file's body and is never decoded.
    const auto out = runFile(dir, "prog.8xp", linkFile("83", plusBody(bytes(c.code)), true), [&](State& s) {
        s.SysCalls = c.sysCalls ? kOn : kOff;
        s.Equates83p = c.equates ? kOn : kOff;
    });
    ASSERT_EQ(out.result.end, RunEnd::Done);
    EXPECT_EQ(body(out.src), c.sourceBody);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemCalls,
    ::testing::Values(
        Case{"Named", "EF 40 45 C9", true, true, {"     rst  28h     ", "     .dw  _ClrLCDFull", "     ret          "}},
        Case{"EquatesOff", "EF 40 45 C9", true, false, {"     rst  28h     ", "     .dw  04540h", "     ret          "}},
        Case{"OptionOff", "EF 40 45 C9", false, true, {"     rst  28h     ", "     ld   b,b     ", "     ld   b,l     ", "     ret          "}},
        Case{"OneByteLeft", "C9 EF 40", true, true, {"     ret          ", "     rst  28h     ", "     ld   b,b     "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemCallsListing, CallWordLineAndTotals) {
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    TempDir dir;
    const auto out = runFile(dir, "prog.8xp", linkFile("83", plusBody(bytes("EF 40 45 C9")), true),
                             [](State& s) { s.SysCalls = kOn; s.Equates83p = kOn; });
    const auto lines = outputLines(out.lst);
    // The definition heads both files, as any equate the program uses.
    EXPECT_EQ(lines[5], "_ClrLCDFull equ 4540h");
    EXPECT_NE(std::find(lines.begin(), lines.end(), " 9D96   4045      .dw  _ClrLCDFull"), lines.end());
    EXPECT_NE(out.lst.find(" ; Total Opcodes: 2\r\n ; Total Data: 0\r\n"), std::string::npos);
}
