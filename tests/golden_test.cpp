// Golden outputs written by the core before its rewrite: the rewritten core
// must give byte-identical files. tests/golden/README.md says how they are
// made. Each case folder holds an input, its command-line options and the
// expected outputs; each expected source, and the spasm-ng source of the
// same run, assembles back to the program's bytes. corpus.tsv holds hashes
// of the outputs for the shared corpus's real programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <vector>

#include "harness.h"

namespace fs = std::filesystem;
using kestrel::test::TempDir;

namespace {

const fs::path kCases = fs::path(KESTREL_GOLDEN_DIR) / "cases";
const std::string kCorpus = KESTREL_CORPUS_DIR;
const char* const kOutputs[] = {"prog.lst", "prog.z80", "prog.txt", "prog.sym"};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string firstLine(const fs::path& path) {
    std::string line;
    std::ifstream in(path);
    std::getline(in, line);
    return line;
}

// Quotes a word for the shell.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Sets SOURCE_DATE_EPOCH=0 for the trailer's time, and restores it after.
class FixedEpoch {
public:
    FixedEpoch() {
        if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) old_ = old;
        setenv("SOURCE_DATE_EPOCH", "0", 1);
    }
    ~FixedEpoch() { old_ ? setenv("SOURCE_DATE_EPOCH", old_->c_str(), 1) : unsetenv("SOURCE_DATE_EPOCH"); }

private:
    std::optional<std::string> old_;
};

// Runs kestrel-cli in the folder on the file; returns its exit status.
int runCli(const std::string& folder, const std::string& options, const std::string& file) {
    FixedEpoch epoch;
    const std::string command = "cd " + quoted(folder) + " && " + quoted(KESTREL_CLI) + " --quiet " + options +
                                " " + quoted(file) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "" when equal, else the number and both texts of the first differing line.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, le));
        const bool moreA = static_cast<bool>(std::getline(a, la));
        if (!moreE && !moreA) return expected == actual ? "" : "line endings differ";
        if (moreE != moreA || le != la)
            return "line " + std::to_string(line) + ":\n  expected: " + (moreE ? le : "<end>") +
                   "\n  actual:   " + (moreA ? la : "<end>");
    }
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kCases)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Golden : public ::testing::TestWithParam<std::string> {};

// The case's input: prog.<extension>, the one prog.* file that is no output.
std::string inputOf(const fs::path& folder) {
    std::string input;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("prog.", 0) == 0 && std::find(std::begin(kOutputs), std::end(kOutputs), name) == std::end(kOutputs))
            input = name;
    }
    return input;
}

TEST_P(Golden, OutputsMatchTodaysCore) {
    const fs::path folder = kCases / GetParam();
    const std::string input = inputOf(folder);
    ASSERT_FALSE(input.empty()) << "no input file in " << folder;

    TempDir dir;
    dir.write(input, readAll(folder / input));
    // The symbol file beside the program before the run.
    if (fs::exists(folder / "symbols")) dir.write("prog.sym", readAll(folder / "symbols"));
    const int expectedStatus = fs::exists(folder / "status") ? std::stoi(firstLine(folder / "status")) : 0;
    EXPECT_EQ(runCli(dir.path, firstLine(folder / "options"), input), expectedStatus);
    for (const char* name : kOutputs) {
        ASSERT_EQ(dir.exists(name), fs::exists(folder / name)) << name << " written or missing unexpectedly";
        if (!dir.exists(name)) continue;
        const std::string difference = firstDifference(readAll(folder / name), dir.read(name));
        EXPECT_TRUE(difference.empty()) << name << " differs at " << difference;
    }
}

// The case's expected source, assembled by z80asm: the program's bytes.
TEST_P(Golden, SourceAssemblesToTheProgramBytes) {
    if (const auto missing = kestrel::test::assemblerMissing()) GTEST_SKIP() << *missing;
    const fs::path folder = kCases / GetParam();
    if (!fs::exists(folder / "prog.z80")) GTEST_SKIP() << "refused: no source";
    const std::string input = inputOf(folder);
    TempDir tasm;
    EXPECT_TRUE(kestrel::test::assembleTasm(tasm, readAll(folder / "prog.z80")) ==
                kestrel::test::programBytes(readAll(folder / input), input))
        << "bytes differ";
}

// The case's spasm-ng source, assembled by spasm-ng alone: the program's
// bytes; a TI-83 Plus program's come after its assembly tokens.
TEST_P(Golden, SpasmSourceAssemblesToTheProgramBytes) {
    if (const auto missing = kestrel::test::spasmMissing()) GTEST_SKIP() << *missing;
    const fs::path folder = kCases / GetParam();
    if (!fs::exists(folder / "prog.z80")) GTEST_SKIP() << "refused: no source";
    const std::string input = inputOf(folder);
    TempDir dir;
    dir.write(input, readAll(folder / input));
    if (fs::exists(folder / "symbols")) dir.write("prog.sym", readAll(folder / "symbols"));
    ASSERT_EQ(runCli(dir.path, firstLine(folder / "options") + " --syntax spasm", input), 0);
    const std::string source = dir.read("prog.z80");
    TempDir work;
    std::string made = kestrel::test::assembleSpasm(work, source, "prog.bin");
    if (source.find("t2ByteTok,tAsmCmp") != std::string::npos) {
        ASSERT_EQ(made.substr(0, 2), "\xBB\x6D");
        made.erase(0, 2);
    }
    EXPECT_TRUE(made == kestrel::test::programBytes(readAll(folder / input), input)) << "bytes differ";
}

// The lines of a text that are no comment starting " ;": without the
// cross-references --xref adds, and the trailer's.
std::vector<std::string> uncommentedLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : kestrel::test::linesOf(text))
        if (line.rfind(" ;", 0) != 0) lines.push_back(line);
    return lines;
}

// With --xref the source has the listing's cross-references above its
// labels and nothing else changes, and it still assembles to the program's
// bytes in both dialects.
TEST_P(Golden, XrefSourceAddsCommentsAndAssembles) {
    const fs::path folder = kCases / GetParam();
    if (!fs::exists(folder / "prog.z80")) GTEST_SKIP() << "refused: no source";
    const std::string input = inputOf(folder);
    const std::string program = kestrel::test::programBytes(readAll(folder / input), input);
    for (const std::string syntax : {"tasm", "spasm"}) {
        TempDir dir;
        dir.write(input, readAll(folder / input));
        if (fs::exists(folder / "symbols")) dir.write("prog.sym", readAll(folder / "symbols"));
        ASSERT_EQ(runCli(dir.path, firstLine(folder / "options") + " --xref --syntax " + syntax, input), 0);
        const std::string source = dir.read("prog.z80");
        TempDir work;
        if (syntax == "spasm") {
            if (kestrel::test::spasmMissing()) continue;
            std::string made = kestrel::test::assembleSpasm(work, source, "prog.bin");
            if (source.find("t2ByteTok,tAsmCmp") != std::string::npos) made.erase(0, 2);
            EXPECT_TRUE(made == program) << "spasm: bytes differ";
            continue;
        }
        const std::string plain = readAll(folder / "prog.z80");
        EXPECT_EQ(uncommentedLines(source), uncommentedLines(plain));
        // Each label has a comment at least.
        const bool labelled = plain.find(":\r\n") != std::string::npos;
        EXPECT_EQ(kestrel::test::linesOf(source).size() > kestrel::test::linesOf(plain).size(), labelled);
        if (!kestrel::test::assemblerMissing()) {
            EXPECT_TRUE(kestrel::test::assembleTasm(work, source) == program) << syntax << ": bytes differ";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(caseNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The SHA-256 of the one file in the folder with this extension, or "-".
std::string hashOf(const std::string& folder, const std::string& extension) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != extension) continue;
        FILE* pipe = popen(("sha256sum " + quoted(entry.path().string())).c_str(), "r");
        char digest[65] = {};
        const bool read = pipe && std::fread(digest, 1, 64, pipe) == 64;
        if (pipe) pclose(pipe);
        return read ? std::string(digest) : "sha256sum failed";
    }
    return "-";
}

TEST(GoldenCorpus, OutputHashesMatchTodaysCore) {
    if (kCorpus.empty()) GTEST_SKIP() << "KESTREL_CORPUS_DIR is empty";
    ASSERT_TRUE(fs::is_directory(kCorpus)) << "KESTREL_CORPUS_DIR " << kCorpus << " is missing";
    std::ifstream table(fs::path(KESTREL_GOLDEN_DIR) / "corpus.tsv");
    std::string line;
    std::getline(table, line);  // the column names
    int rows = 0;
    while (std::getline(table, line)) {
        std::vector<std::string> cols;
        std::istringstream fields(line);
        for (std::string col; std::getline(fields, col, '\t');) cols.push_back(col);
        ASSERT_EQ(cols.size(), 5u) << line;
        const fs::path file = fs::path(kCorpus) / cols[0];
        TempDir dir;
        dir.write(file.filename().string(), readAll(file));
        const std::string row = cols[0] + " [" + cols[1] + "]";
        EXPECT_EQ(std::to_string(runCli(dir.path, cols[1], file.filename().string())), cols[2]) << row;
        EXPECT_EQ(hashOf(dir.path, ".lst"), cols[3]) << row << " .lst";
        EXPECT_EQ(hashOf(dir.path, ".z80"), cols[4]) << row << " .z80";
        ++rows;
    }
    EXPECT_GT(rows, 0) << "corpus.tsv has no rows";
}

}  // namespace
