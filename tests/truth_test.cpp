// The shared per-byte truth of real programs (../shared/truth, beside the
// corpus): with a first start's options, the listing shows the source's
// data as data, its instructions where they start and its code labels at
// line starts. The shared scorer judges each listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/files.h"
#include "harness.h"

using namespace kestrel;
using namespace kestrel::test;

namespace fs = std::filesystem;

namespace {

// Running sums over every truth file; each pair is the scorer's count of correct items and its
// total, for data bytes, instruction starts and code labels.
struct Tally {
    long dataOk = 0, data = 0, codeOk = 0, code = 0, labelsOk = 0, labels = 0;
};

// The number the scorer's JSON gives the name ("data_ok": 123), or -1.
long field(const std::string& json, const std::string& name) {
    // The key includes the quotes, the colon and exactly one space, so "data_ok": 123 matches but
    // a layout without that space is not found and gives -1.
    const std::string key = "\"" + name + "\": ";
    const std::size_t at = json.find(key);
    if (at == std::string::npos) return -1;
    const std::size_t digits = at + key.size();
    // Only a digit directly after the key is read, so a negative or null value also gives -1.
    // std::stol stops at the first non-digit, so "123," yields 123.
    if (digits >= json.size() || json[digits] < '0' || json[digits] > '9') return -1;
    return std::stol(json.substr(digits));
}

// Runs the command through the shell and returns all of its standard output. If popen fails, the
// result is an empty string, and field then reads every count from it as -1.
std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace

TEST(SharedTruth, DefaultRunShowsCodeDataAndLabelsAsTheSourcesHaveThem) {
    const std::string corpus = KESTREL_CORPUS_DIR;
    if (corpus.empty()) GTEST_SKIP() << "KESTREL_CORPUS_DIR is empty";
    // The truth folder and the tools folder sit beside the corpus folder, so the corpus path's
    // parent is the folder they share.
    const fs::path shared = fs::path(corpus).parent_path();
    const fs::path scorer = shared / "tools" / "score_truth.py";
    if (!fs::exists(shared / "truth") || !fs::exists(scorer)) GTEST_SKIP() << "no truth beside the corpus";
    // Each missing prerequisite skips the test instead of failing it, so machines without the
    // shared data or python3 still pass.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 missing";

    Tally total;
    std::string table;
    for (const auto& entry : fs::directory_iterator(shared / "truth")) {
        if (entry.path().extension() != ".tsv") continue;
        const std::string name = entry.path().stem().string();  // the program's file name
        std::string path;
        // If several folders hold the name, the last one found wins. A truth file with no matching
        // program leaves the path empty and fails the assertion below.
        for (const char* folder : {"82", "83", "8xp"})
            if (fs::exists(fs::path(corpus) / folder / name)) path = (fs::path(corpus) / folder / name).string();
        ASSERT_FALSE(path.empty()) << name;
        SCOPED_TRACE(name);
        TempDir dir;
        // RunOptions{} gives the default option set of a first start, so the listing is scored as
        // a new user would first see it.
        const RunOutput out = runFile(dir, name, readWholeFile(path).value_or(""), [](RunRequest& r) { r.options = RunOptions{}; });
        ASSERT_EQ(out.result.end, RunEnd::Done) << out.result.message;
        dir.write("truth.lst", out.lst);
        // The paths are wrapped in single quotes for the shell. The listing is written to the
        // temporary folder first because the scorer reads it from disk.
        const std::string json = commandOutput("python3 '" + scorer.string() + "' '" + entry.path().string() + "' '" +
                                               dir.path + "truth.lst' --format kestrel --json");
        const Tally t{field(json, "data_ok"), field(json, "data_total"),   field(json, "code_ok"),
                      field(json, "code_total"), field(json, "labels_ok"), field(json, "labels_total")};
        // A data_total of -1 means the scorer's JSON lacked the field or the scorer failed; the
        // JSON is printed to show which.
        ASSERT_GE(t.data, 0) << json;
        total.dataOk += t.dataOk, total.data += t.data, total.codeOk += t.codeOk, total.code += t.code;
        total.labelsOk += t.labelsOk, total.labels += t.labels;
        table += name + ": data " + std::to_string(t.dataOk) + "/" + std::to_string(t.data) + ", code " +
                 std::to_string(t.codeOk) + "/" + std::to_string(t.code) + ", labels " + std::to_string(t.labelsOk) +
                 "/" + std::to_string(t.labels) + "\n";
    }
    // At least one truth file must have added data bytes, or the ratio checks below would pass
    // vacuously on 0 >= 0.
    ASSERT_GT(total.data, 0);
    // This is the integer form of at least 99.5% correct. For example, 995 of 1000 gives 995000 >=
    // 995000 and passes, while 994 of 1000 fails. Multiplying instead of dividing also avoids a
    // zero divisor.
    EXPECT_GE(total.dataOk * 1000, total.data * 995) << table;
    EXPECT_GE(total.codeOk * 1000, total.code * 995) << table;
    EXPECT_GE(total.labelsOk * 1000, total.labels * 995) << table;
    // The per-program table is printed even when every check passes, so drift can be followed
    // between runs.
    std::printf("%s", table.c_str());
}
