// TI-83 Plus system calls: with the option on, the word after rst 28h is one
// ".dw" line of its own, named from ti83plus.inc where it can be.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

struct Case {
    const char* name;
    const char* code;  // the program after the squished-program token
    bool sysCalls;
    bool equates;
    std::vector<std::string> sourceBody;  // source lines after the origin block
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Finished source lines after the origin block, up to the trailer.
std::vector<std::string> body(const std::string& source) {
    std::vector<std::string> out;
    for (const std::string& line : linesOf(afterOrigin(source))) {
        if (line.rfind(" ;", 0) == 0) break;
        out.push_back(line);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

class SystemCalls : public FixedTrailerTime, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(SystemCalls, WordAfterRst28IsACallWord) {
    const Case& c = GetParam();
    TempDir dir;
    // The checksum's first byte stays in a TI-83 Plus file's body and is never decoded.
    const auto out = runFile(dir, "prog.8xp", linkFile("83", plusBody(bytes(c.code)), true), [&](RunRequest& r) {
        r.options.disassembly.systemCalls = c.sysCalls;
        r.options.ti83PlusEquates = c.equates;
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

class SystemCallsListing : public FixedTrailerTime {};

TEST_F(SystemCallsListing, CallWordLineAndTotals) {
    TempDir dir;
    const auto out = runFile(dir, "prog.8xp", linkFile("83", plusBody(bytes("EF 40 45 C9")), true), [](RunRequest& r) {
        r.options.disassembly.systemCalls = true;
        r.options.ti83PlusEquates = true;
    });
    const auto lines = linesOf(out.lst);
    // The definition heads both files, as any equate the program uses.
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[5], "_ClrLCDFull equ 4540h");
    EXPECT_NE(std::find(lines.begin(), lines.end(), " 9D96   4045      .dw  _ClrLCDFull"), lines.end());
    EXPECT_NE(out.lst.find(" ; Total Opcodes: 2\r\n ; Total Data: 0\r\n"), std::string::npos);
}
