// The fuzz target's inputs replayed through the same whole-run check
// (fuzz/whole_run.h): its seed corpus, and in fuzz/regressions every input
// that once went wrong, found by the fuzzer or by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "base/files.h"
#include "whole_run.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> filesIn(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void expectEachRunsClean(const std::string& folder) {
    const std::vector<fs::path> files = filesIn(folder);
    ASSERT_FALSE(files.empty()) << folder;
    for (const fs::path& file : files) {
        const std::string bytes = kestrel::readWholeFile(file.string()).value();
        EXPECT_EQ(kestrel::fuzz::checkWholeRun(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "")
            << file.filename();
    }
}

}  // namespace

TEST(FuzzRegression, EveryFoundInputRunsClean) { expectEachRunsClean(KESTREL_FUZZ_DIR "/regressions"); }

TEST(FuzzRegression, EverySeedRunsClean) { expectEachRunsClean(KESTREL_FUZZ_DIR "/corpus"); }
