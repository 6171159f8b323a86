// Programs of random bytes from fixed seeds, disassembled in memory: the
// source assembles back to the very bytes, whatever the bytes are, with
// z80asm and, when the build names it, spasm-ng.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace {

// The same bytes on every machine: the engine's output is fixed by the
// standard for a seed, unlike a distribution's.
std::string randomProgram(std::size_t size, unsigned seed) {
    std::mt19937 engine(seed);
    std::string program(size, '\0');
    for (char& c : program) c = static_cast<char>(engine() & 0xFF);
    return program;
}

struct RandomProgram {
    const char* name;
    std::size_t size;
    Address origin;
};

struct Options {
    const char* name;
    bool traceCode, labels, equates;
};

const RandomProgram kPrograms[] = {
    {"OneByte", 1, 0x9327},
    {"Short", 40, 0x9327},
    {"Page", 256, 0x9327},
    {"Large", 16384, 0x9327},
    {"EndsAtFFFF", 3000, 0x10000 - 3000},  // relative jumps and words reach past the end
    {"AtZero", 1000, 0},
};

const Options kOptions[] = {
    {"Plain", false, true, false},
    {"Traced", true, true, false},
    {"TracedNamed", true, true, true},
    {"NoLabels", false, false, true},
};

class RandomRoundTrip : public ::testing::TestWithParam<std::tuple<RandomProgram, Options>> {
protected:
    Document disassembled(SourceSyntax syntax) const {
        const auto& [program, options] = GetParam();
        return disassembleBytes(bytes_, [&](BytesRun& r) {
            r.origin = program.origin;
            r.options.traceCode = options.traceCode;
            r.options.labels = options.labels;
            if (options.equates) r.equates = dataFile("ti83asm.inc");
            r.syntax = syntax;
        });
    }
    std::string bytes_ = randomProgram(std::get<0>(GetParam()).size, 1000 + std::get<0>(GetParam()).size);
};

TEST_P(RandomRoundTrip, TasmSourceAssemblesWithZ80asmToTheBytes) {
    if (const auto missing = assemblerMissing()) GTEST_SKIP() << *missing;
    const Document doc = disassembled(SourceSyntax::Tasm);
    ASSERT_FALSE(doc.source.empty());
    TempDir work;
    EXPECT_TRUE(assembleTasm(work, doc.source) == bytes_) << "bytes differ";
}

TEST_P(RandomRoundTrip, SpasmSourceAssemblesWithSpasmToTheBytes) {
    if (const auto missing = spasmMissing()) GTEST_SKIP() << *missing;
    const Document doc = disassembled(SourceSyntax::Spasm);
    ASSERT_FALSE(doc.source.empty());
    TempDir work;
    EXPECT_TRUE(assembleSpasm(work, doc.source, "prog.bin") == bytes_) << "bytes differ";
}

INSTANTIATE_TEST_SUITE_P(Programs, RandomRoundTrip, ::testing::Combine(::testing::ValuesIn(kPrograms), ::testing::ValuesIn(kOptions)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
