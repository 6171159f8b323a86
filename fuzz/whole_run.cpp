#include "whole_run.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/files.h"
#include "base/lines.h"
#include "disasm/user_symbols.h"
#include "run/start_command.h"

using namespace kestrel;
namespace fs = std::filesystem;

namespace {

// A fresh folder of its own under the system's temporary folder, removed
// with the object. Its path ends in "/".
struct TempFolder {
    std::string path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "kestrel-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// An observer whose Stop button is pressed at the given yield (0: never)
// and stays pressed.
class StoppingObserver : public RunObserver {
public:
    explicit StoppingObserver(int stopAt) : stopAt_(stopAt) {}
    void yield(const RunProgress&) override { ++yields_; }
    bool stopRequested() override { return pressed(); }
    bool pressed() const { return stopAt_ > 0 && yields_ >= stopAt_; }

private:
    int stopAt_;
    int yields_ = 0;
};

const char* const kExtensions[] = {".83p", ".82p", ".8xp", ".8XP"};
// "" keeps the proposed origin; the others are typed into the origin box.
const char* const kOrigins[] = {"", "0", "FFFF", "FFFFFFF0", "7FFFFFF0", "zz", "123456789", " 9d 95"};
const int kStopAt[] = {0, 1, 3, 50};
const DataFormat kFormats[] = {DataFormat::Hex, DataFormat::Decimal, DataFormat::Binary, DataFormat::Hex};

struct Choice {
    RunOptions options;
    std::string name, origin;
    std::string symbolFileName = "prog.sym";
    int stopAt = 0;
};

// The options of whole_run.h from the first two bytes.
Choice choiceFrom(std::uint8_t a, std::uint8_t b) {
    Choice c;
    RunOptions& o = c.options;
    o.highSpeed = a & 1;
    o.disassembly.findData = a & 2;
    o.disassembly.findStrings = a & 4;
    o.disassembly.labels = a & 8;
    o.disassembly.dataFormat = kFormats[(a >> 4) & 3];
    o.disassembly.systemCalls = ((a >> 4) & 3) == 3;
    const bool equates = a & 64;
    o.ti83Equates = !equates ? Ti83Equates::None : (b & 4) ? Ti83Equates::TiAsm : Ti83Equates::Squish;
    o.ti82Equates = o.ti83PlusEquates = equates;
    o.saveUnsquished = a & 128;
    o.showViewer = false;
    c.name = std::string("prog") + kExtensions[b & 3];
    c.origin = kOrigins[(b >> 3) & 7];
    c.stopAt = kStopAt[b >> 6];
    return c;
}

// A symbol file from the program's last bytes: entries of every kind at
// addresses near the usual origins, some cutting instructions or headers.
std::string symbolFileFrom(const std::string& file) {
    const char* const kEntries[] = {"name n", "comment c", "code", "bytes ", "words ", "pointers ", "string", "equ e"};
    std::string text;
    for (std::size_t i = 0; i < file.size() && i < 12; ++i) {
        const auto v = static_cast<std::uint8_t>(file[file.size() - 1 - i]);
        const unsigned address = ((i & 1) ? 0x9D95u : 0x9327u) + (v * 7u + static_cast<unsigned>(i) * 13u) % 160u;
        char line[48];
        std::snprintf(line, sizeof line, "%04X %s", address, kEntries[v & 7]);
        text += line;
        if ((v & 7) == 0 || (v & 7) == 1 || (v & 7) == 7) text += std::to_string(i);
        if ((v & 7) >= 3 && (v & 7) <= 5) text += std::to_string(1 + (v >> 3) % 6);
        text += (i & 2) ? "\r\n" : "\n";
    }
    return text;
}

void writeInput(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) std::abort();
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

std::string listed(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return "{" + text + "}";
}

bool isGeneratedName(const std::string& word) {
    for (const char* prefix : {"Label", "Str"}) {
        const std::string p = prefix;
        if (word.size() > p.size() && word.compare(0, p.size(), p) == 0 &&
            word.find_first_not_of("0123456789", p.size()) == std::string::npos)
            return true;
    }
    return word == "Description" || word == "Icon";
}

std::set<std::string> userNamesOf(const std::string& symbolFile) {
    const UserSymbols user = parseUserSymbols(symbolFile);
    std::set<std::string> names;
    for (const auto& [address, name] : user.names) names.insert(name.text);
    for (const auto& [value, name] : user.equates) names.insert(name.text);
    return names;
}

// What is wrong with the names of a finished source: a label line whose
// name is none of Kestrel's own (LabelN, StrN, Description, Icon) nor the
// symbol file's, a name defined twice, or such a name that an instruction
// or directive uses but no label line or equ line defines; the empty text
// when nothing is.
std::string nameProblem(const std::string& source, const std::set<std::string>& userNames) {
    const auto known = [&](const std::string& word) { return isGeneratedName(word) || userNames.contains(word); };
    std::set<std::string> defined, used;
    for (const std::string_view view : splitLines(source)) {
        const std::string line(view);
        if (line.empty() || line[0] == '#') continue;
        if (line.back() == ':') {
            const std::string name = line.substr(0, line.size() - 1);
            if (!known(name)) return "the label line " + line + " names nothing Kestrel made";
            if (!defined.insert(name).second) return "the label " + name + " is defined twice";
        } else if (line[0] != ' ' && line.find(" equ ") != std::string::npos) {
            defined.insert(line.substr(0, line.find(" equ ")));
        } else if (line.rfind("     ", 0) == 0) {
            // The words outside strings and comments.
            std::string word;
            bool quoted = false;
            for (const char ch : line.substr(5) + " ") {
                if (ch == '"') quoted = !quoted;
                if (!quoted && ch == ';') break;
                if (!quoted && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) {
                    word += ch;
                    continue;
                }
                if (known(word)) used.insert(word);
                word.clear();
            }
        }
    }
    for (const std::string& name : used)
        if (!defined.count(name)) return "the source uses " + name + " but defines it nowhere";
    return {};
}

}  // namespace

namespace kestrel::fuzz {

std::string checkWholeRun(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return {};
    const std::string file(reinterpret_cast<const char*>(data) + 2, size - 2);
    const TempFolder folder;
    const Choice choice = choiceFrom(data[0], data[1]);
    writeInput(folder.path + choice.name, file);
    const std::string symbols = symbolFileFrom(file);
    writeInput(folder.path + choice.symbolFileName, symbols);

    // Selecting the file, as the window and the command line do.
    RunRequest request;
    request.folder = folder.path;
    request.inputName = choice.name;
    request.outputs = proposeOutputNames(choice.name);
    const SelectedFile selected = selectFile(folder.path + choice.name, choice.name);
    if (selected.kind) request.originText = originFor(*selected.kind, request.originText);
    if (!choice.origin.empty()) request.originText = choice.origin;
    request.dataDir = KESTREL_DATA_DIR "/";
    request.options = choice.options;

    StoppingObserver observer(choice.stopAt);
    const RunResult result = startCommand(request, observer);

    if (readWholeFile(folder.path + choice.name) != file) return "the input file changed";
    if (result.end == RunEnd::Canceled && !observer.pressed()) return "a run ended canceled without Stop";
    // Only a finished run writes, and then all of its outputs at once.
    std::set<std::string> expected = {choice.name, choice.symbolFileName};
    if (result.end == RunEnd::Done) {
        expected.insert(request.outputs.listing);
        expected.insert(request.outputs.source);
        if (selected.kind && selected.kind->squished && choice.options.saveUnsquished)
            expected.insert(request.outputs.unsquished);
    }
    if (const std::set<std::string> left = namesIn(folder.path); left != expected)
        return "the folder holds " + listed(left) + ", not " + listed(expected) + " (" + result.message + ")";
    // The user's lines of the symbol file stay as they were.
    if (result.end == RunEnd::Done) {
        const std::string after = readWholeFile(folder.path + choice.symbolFileName).value_or("");
        if (userLinesOf(after) != userLinesOf(symbols)) return "the symbol file lost or changed the user's lines";
    }
    // A finished source has its own names right.
    if (result.end == RunEnd::Done)
        if (std::string problem = nameProblem(readWholeFile(folder.path + request.outputs.source).value_or(""),
                                              userNamesOf(symbols));
            !problem.empty())
            return problem;
    return {};
}

}  // namespace kestrel::fuzz
