// libFuzzer target: the whole headless run on every input (whole_run.h).
#include <cstdio>
#include <cstdlib>

#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = kestrel::fuzz::checkWholeRun(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "run_fuzzer: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
