#include "whole_run.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "engine/files.h"
#include "input/kind.h"
#include "input/names.h"
#include "input/squish.h"
#include "run/data_dir.h"
#include "run/start.h"

using namespace kestrel;
namespace fs = std::filesystem;

namespace {

// A private folder, removed with the object.
struct Folder {
    std::string path = makePrivateFolder();
    ~Folder() { removeFolder(path); }
};

// A host whose Stop button is pressed at the given yield (0: never).
class StoppingHost : public Host {
public:
    StoppingHost(State& s, int stopAt) : s_(s), stopAt_(stopAt) {}
    void yield() override {
        if (stopAt_ > 0 && ++yields_ == stopAt_) s_.StopRequested = kOn;
    }

private:
    State& s_;
    int stopAt_;
    int yields_ = 0;
};

const char* const kExtensions[] = {".83p", ".82p", ".8xp", ".8XP"};
// "" keeps the proposed origin; the others are typed into the origin box.
const char* const kOrigins[] = {"", "0", "FFFF", "FFFFFFF0", "7FFFFFF0", "zz", "123456789", " 9d 95"};
const int kStopAt[] = {0, 1, 3, 50};

struct Choice {
    std::string name, origin;
    int stopAt = 0;
};

// The options of whole_run.h from the first two bytes.
Choice optionsFrom(std::uint8_t a, std::uint8_t b, State& s) {
    auto flag = [](int bit) { return bit ? kOn : kOff; };
    s.HighSpeed = flag(a & 1);
    s.FindDb = flag(a & 2);
    s.FindStrings = flag(a & 4);
    s.Labels = flag(a & 8);
    s.DataType = static_cast<std::int16_t>(1 + ((a >> 4) & 3) % 3);
    s.SysCalls = flag(((a >> 4) & 3) == 3);
    s.Equates = s.Equates82 = s.Equates83p = flag(a & 64);
    s.Save = (a & 128) != 0;
    s.UseTIASM = (b & 4) ? 1 : 0;
    return Choice{std::string("prog") + kExtensions[b & 3], kOrigins[(b >> 3) & 7], kStopAt[b >> 6]};
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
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

// What is wrong with the names of a finished source: a label line whose
// name is none of Kestrel's own (LabelN, StrN, Description, Icon), or such a
// name that an instruction or directive uses but no label line or equ line
// defines; the empty text when nothing is.
std::string nameProblem(const std::string& source) {
    std::set<std::string> defined, used;
    for (const std::string& line : outputLines(source)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.back() == ':') {
            const std::string name = line.substr(0, line.size() - 1);
            if (!isGeneratedName(name)) return "the label line " + line + " names nothing Kestrel made";
            defined.insert(name);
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
                if (isGeneratedName(word)) used.insert(word);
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
    const Folder root;
    const std::string in = root.path + "in/", work = root.path + "work/";
    fs::create_directory(in);
    fs::create_directory(work);

    State s;
    const Choice choice = optionsFrom(data[0], data[1], s);
    s.InputDir = in;
    s.InputName = choice.name;
    s.HasInput = true;
    writeFile(in + s.InputName, file);

    // Selecting the file, as the window and the command line do.
    Host silent;
    proposeNames(s);
    checkcalc(s, silent);
    checksquish(s);
    if (!choice.origin.empty()) s.OrgText = choice.origin;
    s.Paths = RunPaths{KESTREL_DATA_DIR "/", work, work, work};

    StoppingHost host(s, choice.stopAt);
    const RunResult result = startCommand(s, host);

    if (readFile(in + s.InputName) != file) return "the input file changed";
    if (namesIn(in) != std::set<std::string>{s.InputName}) return "a file appeared beside the input";
    // A finished run leaves its outputs; a failed one may leave them
    // half-written. Neither leaves a work file.
    const bool finished = result.end == RunEnd::Done || result.end == RunEnd::Canceled;
    std::set<std::string> outputs = {s.ListFile, s.DisassembledFile};
    if (s.Save && s.Squished == kOn) outputs.insert(s.UnsquishedFile);
    const std::set<std::string> left = namesIn(work);
    for (const std::string& name : left)
        if (!outputs.count(name) || (!finished && result.end != RunEnd::Failed))
            return "work folder keeps " + name;
    if (finished)
        for (const std::string& name : outputs)
            if (!left.count(name)) return "finished file missing: " + name;
    // A finished source has its own names right.
    if (result.end == RunEnd::Done)
        if (std::string problem = nameProblem(readFile(work + s.DisassembledFile)); !problem.empty())
            return problem;
    return {};
}

}  // namespace kestrel::fuzz
