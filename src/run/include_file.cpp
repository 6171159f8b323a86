#include "run/include_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "base/files.h"
#include "base/hex.h"
#include "base/lines.h"

namespace kestrel {

namespace {

// Bytes no include file holds: control characters other than the tab, the
// line ends, the form feed and the end-of-file mark of DOS files (1Ah).
constexpr std::array<bool, 256> kNoText = [] {
    std::array<bool, 256> noText{};
    for (int c = 0; c < 0x20; ++c) noText[c] = c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A;
    noText[0x7F] = true;
    return noText;
}();

bool isNoText(char c) { return kNoText[static_cast<unsigned char>(c)]; }
// "name equ value" (or .equ, or =) and the like; a directive (#define,
// .list) is none, whatever follows it.
bool isDefinition(const IncludeLineFields& w) {
    if (w.count < 3 || w.field[0][0] == '#' || w.field[0][0] == '.') return false;
    return isEquateWord(w.field[1]);
}

bool allOf(std::string_view s, bool (*digit)(char)) { return !s.empty() && std::all_of(s.begin(), s.end(), digit); }
bool isDecimal(char c) { return c >= '0' && c <= '9'; }
bool isBinary(char c) { return c == '0' || c == '1'; }
bool isHex(char c) { return hexDigitValue(c) >= 0; }

// False for a value written like a number that is none, as a number cut
// short can be (4B for 4B20h); names and expressions pass.
bool isWholeValue(std::string_view v) {
    if (v.front() == '$') return v.size() == 1 || allOf(v.substr(1), isHex);  // "$" alone is "here"
    if (!isDecimal(v.front()) || allOf(v, isDecimal)) return true;
    const std::string_view body = v.substr(0, v.size() - 1);
    if (v.back() == 'b' || v.back() == 'B') return allOf(body, isBinary);
    return (v.back() == 'h' || v.back() == 'H') && allOf(body, isHex);
}

// Which of the model's include files the options choose; none when its
// equates are off.
std::optional<std::size_t> includeChoice(Calculator calculator, const RunOptions& o) {
    switch (calculator) {
    case Calculator::TI83:
        if (o.ti83Equates == Ti83Equates::None) return std::nullopt;
        return o.ti83Equates == Ti83Equates::TiAsm ? 0 : 1;
    case Calculator::TI82: return o.ti82Equates ? std::optional<std::size_t>(0) : std::nullopt;
    // The CE's names are the TI-83 Plus's, moved: one option for both.
    case Calculator::TI83Plus:
    case Calculator::TI84PlusCE: return o.ti83PlusEquates ? std::optional<std::size_t>(0) : std::nullopt;
    }
    return 0;
}

std::string lineText(std::size_t index) { return "line " + std::to_string(index + 1); }

}  // namespace

std::string includeFileFor(const ProgramKind& kind, const RunOptions& o) {
    const auto chosen = includeChoice(kind.calculator, o);
    if (!chosen) return {};
    if (const Shell* shell = shellRow(kind.calculator, kind.shell); shell && !shell->includeFile.empty())
        return std::string(shell->includeFile);
    const auto files = calculatorModel(kind.calculator).includeFiles;
    return *chosen < files.size() ? std::string(files[*chosen]) : std::string();
}

std::string includeTextProblem(std::string_view text) { return includeTextProblem(text, splitLines(text)); }

std::string includeTextProblem(std::string_view text, std::span<const std::string_view> lines) {
    std::vector<std::string_view> ownLines;
    if (!text.empty() && text.back() == 0x1A) {
        // The lines of the text without its end-of-file marks, which a last
        // line without its end would hold.
        while (!text.empty() && text.back() == 0x1A) text.remove_suffix(1);
        ownLines = splitLines(text);
        lines = ownLines;
    }
    if (text.empty()) return "the file is empty";
    // One scan of the bytes; the line is looked for only when one is bad.
    if (const auto bad = std::find_if(text.begin(), text.end(), isNoText); bad != text.end()) {
        const auto after = std::upper_bound(lines.begin(), lines.end(), &*bad,
                                            [](const char* at, std::string_view line) { return at < line.data(); });
        return lineText(static_cast<std::size_t>(after - lines.begin()) - 1) + " holds a byte that is not text";
    }
    if (std::none_of(lines.begin(), lines.end(), [](std::string_view line) { return isDefinition(includeLineFields(line)); }))
        return "it defines no name";
    // A last line without its line end is whole when it is blank, a
    // comment, a directive or a definition with the whole of its value.
    if (text.back() != '\n' && text.back() != '\r') {
        const IncludeLineFields w = includeLineFields(lines.back());
        const bool directive = w.count > 0 && (w.field[0][0] == '#' || w.field[0][0] == '.');
        if (w.count > 0 && !directive && !(isDefinition(w) && isWholeValue(w.field[2])))
            return lineText(lines.size() - 1) + " is cut short";
    }
    return {};
}

std::string IncludeFile::doneNote() const {
    return problem.empty() ? std::string() : " (no equates: " + name + " " + problem + ")";
}

IncludeFile loadIncludeFile(const std::string& dataDir, const std::string& fileName) {
    IncludeFile include{fileName, std::nullopt, {}};
    if (fileName.empty()) return include;
    const std::string path = dataDir + fileName;
    const FileRead read = readRegularFile(path, kLargestTextFile);
    std::error_code ec;
    if (read.outcome != FileRead::Outcome::Read && !std::filesystem::exists(path, ec)) {
        include.problem = "not found";
        include.equates = EquateTable::missing(fileName);
        return include;
    }
    // The lines are found once, for the check and the table.
    const std::vector<std::string_view> lines =
        read.outcome == FileRead::Outcome::Read ? splitLines(read.content) : std::vector<std::string_view>();
    include.problem = read.outcome == FileRead::Outcome::Read ? includeTextProblem(read.content, lines) : readProblem(read);
    if (!include.problem.empty()) {
        include.problem = "unreadable: " + include.problem;
        return include;
    }
    include.equates = EquateTable::parse(lines);
    return include;
}

}  // namespace kestrel
