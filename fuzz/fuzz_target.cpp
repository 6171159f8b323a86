// A libFuzzer target: every input through the check its build names
// (KESTREL_FUZZ_CHECK): the whole headless run (run_fuzzer, whole_run.h) or
// its in-memory path (texts_fuzzer, in_memory_run.h).
#include <cstdio>
#include <cstdlib>

#include "in_memory_run.h"
#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = kestrel::fuzz::KESTREL_FUZZ_CHECK(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", KESTREL_FUZZ_TARGET, problem.c_str());
        std::abort();
    }
    return 0;
}
