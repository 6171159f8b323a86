// libFuzzer target: the in-memory path of a run on every input (in_memory_run.h).
#include <cstdio>
#include <cstdlib>

#include "in_memory_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = kestrel::fuzz::checkInMemoryRun(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "texts_fuzzer: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
