// End-to-end runs over the real programs of the shared corpus, when it is
// there: every file ends with finished files or a clear refusal, every name
// the source uses is defined in it, and the source assembles back to the
// very bytes it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "base/files.h"
#include "link/link_file.h"
#include "run/selection.h"
#include "harness.h"

namespace fs = std::filesystem;
using namespace kestrel;
using namespace kestrel::test;

namespace {

struct CorpusFile {
    std::string path;  // relative to the corpus folder
    bool assembly;     // an assembly program, not BASIC or data
};

// The corpus folder (CMake's KESTREL_CORPUS_DIR).
const std::string kCorpus = KESTREL_CORPUS_DIR;

std::string readAll(const std::string& path) { return readWholeFile(path).value_or(""); }

std::vector<CorpusFile> corpusFiles() {
    std::vector<CorpusFile> files;
    std::ifstream manifest(kCorpus + "/MANIFEST.tsv");
    std::string line;
    std::getline(manifest, line);  // the column names
    while (std::getline(manifest, line)) {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t')) cols.push_back(col);
        if (cols.size() < 13) continue;
        const bool assembly = cols[11].rfind("asm-", 0) == 0 && cols[12].find("NOT code") == std::string::npos;
        // The manifest's paths start at the folder above the corpus.
        const std::string path = cols[0].rfind("corpus/", 0) == 0 ? cols[0].substr(7) : cols[0];
        files.push_back({path, assembly});
    }
    return files;
}

// Each assembly program of the corpus: its text and file name, in a fresh
// folder of its own.
void forEachAssemblyProgram(const std::function<void(TempDir&, const std::string&, const std::string&)>& check) {
    for (const CorpusFile& f : corpusFiles()) {
        if (!f.assembly) continue;
        SCOPED_TRACE(f.path);
        TempDir dir;
        check(dir, readAll(kCorpus + "/" + f.path), fs::path(f.path).filename().string());
    }
}

void allEquates(RunOptions& o) {
    o.ti83Equates = Ti83Equates::TiAsm;
    o.ti82Equates = o.ti83PlusEquates = true;
}

bool haveTool(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

class Corpus : public ::testing::Test {
protected:
    void SetUp() override {
        if (kCorpus.empty()) GTEST_SKIP() << "KESTREL_CORPUS_DIR is empty";
        ASSERT_TRUE(fs::exists(kCorpus + "/MANIFEST.tsv")) << "KESTREL_CORPUS_DIR " << kCorpus << " has no corpus";
        if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) saved_ = old;
        setenv("SOURCE_DATE_EPOCH", "0", 1);
    }
    void TearDown() override {
        if (saved_)
            setenv("SOURCE_DATE_EPOCH", saved_->c_str(), 1);
        else
            unsetenv("SOURCE_DATE_EPOCH");
    }

private:
    std::optional<std::string> saved_;
};

const std::set<std::string> kOperandWords = {
    "a", "b", "c", "d", "e", "h", "l", "af", "bc", "de", "hl", "ix", "iy", "sp", "i", "r",
    "nz", "z", "nc", "po", "pe", "p", "m"};

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The length of the name the text opens with (a letter or _, then letters,
// digits and _), or 0.
std::size_t nameLength(const std::string& text) {
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text[0])) || !isNameCharacter(text[0])) return 0;
    std::size_t n = 1;
    while (n < text.size() && isNameCharacter(text[n])) ++n;
    return n;
}

// The words of the text: runs of letters, digits, _ and '.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + ' ') {
        if (isNameCharacter(c) || c == '\'') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// Names used in the operands of the source's lines, outside strings and
// comments, that the source does not define.
std::vector<std::string> undefinedNames(const std::string& source) {
    std::set<std::string> defined;
    std::vector<std::string> lines = linesOf(source);
    for (const auto& line : lines) {
        // A label line ("name:") or an equate ("name equ ...").
        const std::size_t n = nameLength(line);
        if (n > 0 && (line.compare(n, std::string::npos, ":") == 0 || line.compare(n, 5, " equ ") == 0))
            defined.insert(line.substr(0, n));
    }
    std::vector<std::string> missing;
    for (const auto& line : lines) {
        if (line.rfind("     ", 0) != 0) continue;  // body lines start with five blanks
        std::string text = line.substr(5);
        text = text.substr(0, text.find(';'));
        std::string operands;
        bool inString = false;
        for (char ch : text.substr(std::min(text.size(), text.find(' ') == std::string::npos ? text.size() : text.find(' ')))) {
            if (ch == '"') inString = !inString;
            else if (!inString) operands += ch;
        }
        for (const std::string& w : wordsOf(operands)) {
            if (std::isdigit(static_cast<unsigned char>(w[0]))) continue;  // a number
            if (kOperandWords.count(w) || w == "af'") continue;
            if (!defined.count(w)) missing.push_back(w + " in \"" + line + "\"");
        }
    }
    return missing;
}

}  // namespace

TEST_F(Corpus, EveryFileEndsFinishedOrRefused) {
    for (const CorpusFile& f : corpusFiles()) {
        SCOPED_TRACE(f.path);
        TempDir dir;
        const std::string content = readAll(kCorpus + "/" + f.path);
        const std::string name = fs::path(f.path).filename().string();
        const RunOutput out = runFile(dir, name, content, [](RunRequest& r) { allEquates(r.options); });
        if (f.assembly) {
            EXPECT_EQ(out.result.end, RunEnd::Done);
            EXPECT_FALSE(out.src.empty());
            const auto missing = undefinedNames(out.src);
            EXPECT_TRUE(missing.empty()) << missing.size() << " undefined, first: " << missing.front();
        } else {
            EXPECT_TRUE(out.result.end == RunEnd::Done || out.result.end == RunEnd::InvalidFile) << out.result.message;
        }
        EXPECT_EQ(readAll(dir.path + name), content) << "the input file changed";
        const OutputNames names = proposeOutputNames(name);
        std::vector<std::string> left = {name};
        if (out.result.end == RunEnd::Done) left = {name, names.listing, names.source, fs::path(name).stem().string() + ".sym"};
        std::sort(left.begin(), left.end());
        EXPECT_EQ(dir.names(), left);
    }
}

// With system calls named, every TI-83 Plus program still assembles back to
// its bytes, and each rst 28h is followed by its call word.
// The finished source assembled back with z80asm: the program's bytes, or
// a failed expectation.
void expectAssemblesBack(const RunOutput& out, const std::string& content, const std::string& name) {
    TempDir work;
    EXPECT_TRUE(assembleTasm(work, out.src) == programBytes(content, name)) << "bytes differ";
}

// The option sets every assembly program is checked with.
struct RoundTripOptions {
    const char* name;
    bool systemCalls, traceCode, labels;
};

class CorpusRoundTrip : public Corpus, public ::testing::WithParamInterface<RoundTripOptions> {};

TEST_P(CorpusRoundTrip, FinishedSourceAssemblesToTheProgramBytes) {
    if (!haveTool("z80asm") || !haveTool("cpp")) GTEST_SKIP() << "z80asm or cpp missing";
    const RoundTripOptions& set = GetParam();
    const std::string sed = KESTREL_TASM_REWRITE;
    ASSERT_TRUE(fs::exists(sed)) << sed;
    forEachAssemblyProgram([&](TempDir& dir, const std::string& content, const std::string& name) {
        const RunOutput out = runFile(dir, name, content, [&](RunRequest& r) {
            allEquates(r.options);
            r.options.disassembly.systemCalls = set.systemCalls;
            r.options.disassembly.traceCode = set.traceCode;
            r.options.disassembly.labels = set.labels;
        });
        ASSERT_EQ(out.result.end, RunEnd::Done);
        expectAssemblesBack(out, content, name);
        const auto kind = detectProgramKind(content, name);
        if (set.systemCalls && kind && kind->calculator == Calculator::TI83Plus) {
            const auto lines = linesOf(out.src);
            for (std::size_t i = 0; i + 1 < lines.size(); ++i)
                if (lines[i].rfind("     rst  28h", 0) == 0 && i + 1 < lines.size() - 12) {
                    std::size_t word = i + 1;  // a label for the word may stand between
                    while (word + 1 < lines.size() && (lines[word].empty() || lines[word].back() == ':')) ++word;
                    EXPECT_EQ(lines[word].substr(0, 10), "     .dw  ") << "line " << word + 1;
                }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Options, CorpusRoundTrip,
                         ::testing::Values(RoundTripOptions{"Plain", false, false, true},
                                           RoundTripOptions{"Named", true, false, true},
                                           RoundTripOptions{"Traced", true, true, true},
                                           RoundTripOptions{"TracedNoLabels", true, true, false},
                                           RoundTripOptions{"NoLabels", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A real program annotated by hand (tests/symbols/TTT.sym): the reader's
// names, comments, strings and equates are in the source, which assembles
// back to the program's bytes.
TEST_F(Corpus, HandAnnotatedProgram) {
    if (assemblerMissing()) GTEST_SKIP() << *assemblerMissing();
    const std::string name = "TTT.8XP";
    const std::string content = readAll(kCorpus + "/8xp/" + name);
    TempDir dir;
    dir.write("TTT.sym", readAll(std::string(KESTREL_SYMBOLS_DIR) + "/TTT.sym"));
    const RunOutput out = runFile(dir, name, content, [](RunRequest& r) { allEquates(r.options); });
    ASSERT_EQ(out.result.end, RunEnd::Done);
    for (const std::string& s : out.statuses) EXPECT_EQ(s.find("TTT.sym"), std::string::npos) << s;
    const std::vector<std::string> lines = linesOf(out.src);
    for (const char* line : {"; wait for Enter", "     call waitForEnter", "newGame:", "; _GetKey until the key is Enter (5)",
                             "     ld   a,(calcScore)   ", "     ld   hl, blankRow", "     jr   z, playerWins",
                             "     .db  \"CALC\", 27h, 53h, 20h, 54h, 55h, 52h, 4Eh", "playerScore equ 987Bh"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    expectAssemblesBack(out, content, name);
}

// A string entry without a count on a real program covers its own string
// only: the outputs are those of a run without it, and the lines the run
// writes back are the same but for that string's.
TEST_F(Corpus, StringEntryWithoutACountCoversItsStringOnly) {
    const std::string name = "DISPCHAR.82P";
    const std::string content = readAll(kCorpus + "/82/" + name);
    const auto run = [&](const TempDir& dir) { return runFile(dir, name, content, [](RunRequest& r) { allEquates(r.options); }); };
    TempDir plain, marked;
    marked.write("DISPCHAR.sym", "9104 string\n");
    const RunOutput before = run(plain), after = run(marked);
    ASSERT_EQ(after.result.end, RunEnd::Done);
    EXPECT_EQ(after.src, before.src);
    // All but the summary, which says that the symbol file decided the string.
    EXPECT_EQ(afterOrigin(after.lst), afterOrigin(before.lst));
    EXPECT_NE(after.lst.find(" ; Symbol file:   21 bytes: 09104h-09118h\r\n"), std::string::npos);
    const auto found = [](const std::string& text) {
        std::vector<std::string> lines;
        for (const std::string& line : linesOf(text))
            if (line.ends_with("; found") && line != "9104 string 21 ; found") lines.push_back(line);
        return lines;
    };
    EXPECT_EQ(found(marked.read("DISPCHAR.sym")), found(plain.read("DISPCHAR.sym")));
    if (assemblerMissing()) GTEST_SKIP() << *assemblerMissing();
    expectAssemblesBack(after, content, name);
}

// Every line a run found, kept by the user (the marks taken off), gives a
// source that still assembles back: Kestrel's own ranges and names read as
// the user's.
TEST_F(Corpus, FoundLinesKeptAssembleBack) {
    if (assemblerMissing()) GTEST_SKIP() << *assemblerMissing();
    forEachAssemblyProgram([&](TempDir& dir, const std::string& content, const std::string& name) {
        const auto run = [&] { return runFile(dir, name, content, [](RunRequest& r) { allEquates(r.options); }); };
        ASSERT_EQ(run().result.end, RunEnd::Done);
        const std::string symbols = fs::path(name).stem().string() + ".sym";
        std::string kept;
        for (const std::string& line : linesOf(dir.read(symbols))) kept += line.substr(0, line.find(" ; found")) + "\n";
        dir.write(symbols, kept);
        const RunOutput again = run();
        ASSERT_EQ(again.result.end, RunEnd::Done);
        for (const std::string& s : again.statuses) EXPECT_EQ(s.find(symbols), std::string::npos) << s;
        expectAssemblesBack(again, content, name);
    });
}

// The spasm-ng source assembled by spasm-ng alone, with no include folder:
// the program's bytes; for a TI-83 Plus program, a calculator file whose
// program data are the assembly tokens and those bytes.
TEST_F(Corpus, SpasmSourceAssemblesWithSpasmToTheProgramBytes) {
    if (const auto missing = spasmMissing()) GTEST_SKIP() << *missing;
    forEachAssemblyProgram([&](TempDir& dir, const std::string& content, const std::string& name) {
        const RunOutput out = runFile(dir, name, content, [](RunRequest& r) {
            allEquates(r.options);
            r.options.syntax = SourceSyntax::Spasm;
        });
        ASSERT_EQ(out.result.end, RunEnd::Done);
        EXPECT_EQ(out.src.find('\r'), std::string::npos) << "LF line ends only";
        const auto kind = detectProgramKind(content, name);
        const bool plus = kind && kind->calculator == Calculator::TI83Plus;
        TempDir work;
        const std::string made = assembleSpasm(work, out.src, plus ? "prog.8xp" : "prog.bin");
        if (!plus) {
            EXPECT_TRUE(made == programBytes(content, name)) << "bytes differ";
            return;
        }
        // The variable's data: its length, then the program from the tokens on.
        ASSERT_GE(made.size(), 74u);
        const std::size_t length = static_cast<unsigned char>(made[72]) | static_cast<unsigned char>(made[73]) << 8;
        EXPECT_TRUE(made.substr(74, length) == std::string("\xBB\x6D") + programBytes(content, name)) << "program data differ";
    });
}
