#include "whole_run.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "fuzz_input.h"
#include "time_limit.h"

#include "base/files.h"
#include "disasm/user_symbols.h"
#include "run/start_command.h"

using namespace kestrel;
using namespace kestrel::fuzz;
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

// A report whose Stop button is pressed at the given status line (0:
// never) and stays pressed.
class StoppingReport : public RunReport {
public:
    explicit StoppingReport(int stopAt)
        : RunReport([this](const std::string&) {
              if (++lines_ == stopAt_) requestStop();
          }),
          stopAt_(stopAt) {}

private:
    int stopAt_;
    int lines_ = 0;
};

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

}  // namespace

namespace kestrel::fuzz {

std::string checkWholeRun(const std::uint8_t* data, std::size_t size) {
    const auto input = splitInput(data, size);
    if (!input) return {};
    const TimeLimit limit;
    const auto& [choice, file] = *input;
    const TempFolder folder;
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

    StoppingReport report(choice.stopAt);
    const RunResult result = startCommand(request, report);

    if (readWholeFile(folder.path + choice.name) != file) return "the input file changed";
    if (result.end == RunEnd::Canceled && !report.stopRequested()) return "a run ended canceled without Stop";
    // Only a finished run writes, and then all of its outputs at once.
    std::set<std::string> expected = {choice.name, choice.symbolFileName};
    // A file of several programs writes each program's outputs and symbol
    // file under names that carry its variable's.
    const bool members = std::ranges::any_of(result.programs, [](const ProgramTally& p) { return !p.member.empty(); });
    if (result.end == RunEnd::Done && members) {
        for (const std::string& path : result.written) expected.insert(path.substr(path.rfind('/') + 1));
        for (const std::string& name : namesIn(folder.path))
            if (name.ends_with(".sym")) expected.insert(name);
    } else if (result.end == RunEnd::Done) {
        expected.insert(request.outputs.listing);
        expected.insert(request.outputs.source);
        if (selected.kind && selected.kind->squished && choice.options.saveUnsquished)
            expected.insert(request.outputs.unsquished);
    }
    if (const std::set<std::string> left = namesIn(folder.path); left != expected)
        return "the folder holds " + listed(left) + ", not " + listed(expected) + " (" + result.message + ")";
    if (members) return {};
    // The user's lines of the symbol file stay as they were.
    if (result.end == RunEnd::Done) {
        const std::string after = readWholeFile(folder.path + choice.symbolFileName).value_or("");
        if (userLinesOf(after) != userLinesOf(symbols)) return "the symbol file lost or changed the user's lines";
    }
    // A finished source has its own names right.
    if (result.end == RunEnd::Done)
        if (std::string problem = sourceNameProblem(readWholeFile(folder.path + request.outputs.source).value_or(""),
                                              userNamesOf(symbols));
            !problem.empty())
            return problem;
    return {};
}

}  // namespace kestrel::fuzz
