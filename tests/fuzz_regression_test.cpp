// The fuzz targets' inputs replayed through the same checks, the whole run
// (fuzz/whole_run.h) and its in-memory path (fuzz/in_memory_run.h): the
// seed corpus, and in fuzz/regressions every input that once went wrong,
// found by the fuzzer or by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "base/files.h"
#include "in_memory_run.h"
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
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        EXPECT_EQ(kestrel::fuzz::checkWholeRun(data, bytes.size()), "") << file.filename();
        EXPECT_EQ(kestrel::fuzz::checkInMemoryRun(data, bytes.size()), "") << file.filename() << " (in memory)";
    }
}

}  // namespace

TEST(FuzzRegression, EveryFoundInputRunsClean) { expectEachRunsClean(KESTREL_FUZZ_DIR "/regressions"); }

TEST(FuzzRegression, EverySeedRunsClean) { expectEachRunsClean(KESTREL_FUZZ_DIR "/corpus"); }
