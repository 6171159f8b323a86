#include "cli/command.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <iostream>
#include <map>
#include <system_error>

#include "base/files.h"
#include "base/run_error.h"
#include "cli/input_walk.h"
#include "cli/progress_bar.h"
#include "cli/summary_table.h"
#include "cli/options.h"
#include "cli/stop_signals.h"
#include "cli/terminal_text.h"
#include "kestrel_version.h"
#include "run/data_dir.h"
#include "run/start_command.h"

namespace fs = std::filesystem;

namespace kestrel {

namespace {

// Status lines go to stderr; when nobody reads them any more the run goes
// on without them.
class StatusLines {
public:
    StatusLines(std::string prefix, bool quiet) : prefix_(std::move(prefix)), quiet_(quiet) {}
    void status(const std::string& text) const {
        if (!quiet_) say(text);
    }
    void say(const std::string& text) const {
        const auto first = text.find_first_not_of(' ');
        if (first == std::string::npos) return;
        // One write a line: stderr has no buffer.
        std::cerr << terminalText(prefix_) + ": " + terminalText(text.substr(first)) + '\n';
    }

private:
    std::string prefix_;
    bool quiet_;
};

// The outputs of this command's runs so far, and the input of each.
using Written = std::map<std::string, std::string>;

// "", or why the argument names no file to read (a folder is walked).
std::string pathProblem(const std::string& file) {
    if (file.empty()) return "an empty path names no file";
    return {};
}

// What became of one input of the command.
enum class Ran { Ok, Failed, Stopped };

struct OneRun {
    Ran ran;
    RunResult result;
};

// The inputs of the command and how to tell of them.
struct Inputs {
    std::vector<std::string> files;
    // A walked folder's files: their status lines are left to the summary,
    // and they are no command input each other run must keep (no output's
    // name is a calculator file's).
    bool walked;
};

OneRun runOne(const CliOptions& opt, const std::string& file, const Inputs& inputs, DataFiles& data,
              const std::string& cwd, Written& written) {
    const StatusLines lines(file.empty() ? std::string("\"\"") : file, opt.quiet || inputs.walked);
    if (const std::string problem = pathProblem(file); !problem.empty()) {
        lines.say(problem);
        return {Ran::Failed, {RunEnd::InvalidFile, problem}};
    }
    const fs::path path(file);
    RunRequest request;
    std::string folder = path.parent_path().string();
    request.folder = (folder.empty() ? std::string(".") : folder) + "/";
    request.inputName = path.filename().string();
    request.outputs = proposeOutputNames(request.inputName);
    if (opt.org) {
        request.originText = *opt.org;
        request.originTyped = true;
    }
    if (opt.list) request.outputs.listing = *opt.list;
    if (opt.source) request.outputs.source = *opt.source;
    if (opt.unsquished) request.outputs.unsquished = *opt.unsquished;
    request.dataDir = data.folder();
    request.dataFiles = &data;
    request.currentDir = cwd;
    if (opt.symbols) request.symbolFile = *opt.symbols;
    request.options = opt.options;
    request.keepExisting = opt.noClobber;
    request.earlierOutputs = &written;
    request.commandInputs = inputs.walked ? nullptr : &inputs.files;
    if (opt.raw) request.rawModel = rawModelOf(opt);

    RunReport report([&lines](const std::string& text) { lines.status(text); });
    stopOnSignal(&report);
    RunResult result = startCommand(request, report);
    stopOnSignal(nullptr);
    for (const std::string& output : result.written) written[output] = file;
    if (result.end == RunEnd::Canceled) return {Ran::Stopped, std::move(result)};
    const bool ok = result.end == RunEnd::Done || result.end == RunEnd::Kept;
    if (!ok && opt.quiet) lines.say(result.message);
    return {ok ? Ran::Ok : Ran::Failed, std::move(result)};
}

// The summary table on stdout, and as TSV in the file --summary names.
bool writeSummary(const CliOptions& opt, const std::vector<SummaryRow>& rows, std::size_t leftOut) {
    std::cout << summaryTable(rows, leftOut) << std::flush;
    if (!opt.summary) return true;
    try {
        OutputFiles file;
        file.add(*opt.summary, summaryTsv(rows));
        file.commit();
    } catch (const RunError& e) {
        std::cerr << "kestrel-cli: " << terminalText(e.what()) << '\n';
        return false;
    }
    return true;
}

// A closed stdin, stdout or stderr would let the next file opened take its
// number, and status lines would go into an output.
void keepStandardStreamsTaken() {
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0) {
            const int null = open("/dev/null", O_RDWR);
            if (null > 2) close(null);
        }
}

std::string currentFolder() {
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    return ec || cwd.empty() ? std::string() : cwd.back() == '/' ? cwd : cwd + "/";
}

}  // namespace

int runCommand(int argc, char** argv) {
    keepStandardStreamsTaken();
    installStopSignals();
    CliOptions opt;
    std::string error;
    if (!parseOptions(argc, argv, opt, error)) {
        std::cerr << "kestrel-cli: " << terminalText(error) << "\n\n" << usageText();
        return 2;
    }
    if (opt.help) {
        std::cout << usageText();
        return 0;
    }
    if (opt.version) {
        std::cout << "Kestrel " << KESTREL_VERSION << '\n';
        return 0;
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const std::string exeDir = ec ? fs::path(argv[0]).parent_path().string() : exe.parent_path().string();
    std::string dataDir = opt.dataDir.empty() ? findTableDir(exeDir) : opt.dataDir;
    if (dataDir.empty() || dataDir.back() != '/') dataDir += '/';

    const std::string cwd = currentFolder();
    const CommandInputs walked = walkInputs(opt.files);
    const Inputs inputs{walked.files, walked.walked};
    const bool summarised = opt.recursive || walked.walked || opt.summary;
    const ProgressBar progress(walked.files.size(), walked.walked && !opt.quiet);
    // The data files are read once for all the command's programs.
    DataFiles data(dataDir);
    Written written;
    std::vector<SummaryRow> rows;
    bool allOk = true;
    // A signal that lands after the last file's outputs are in place has
    // stopped nothing: the command ends as it would without it.
    bool stopped = false;
    for (std::size_t i = 0; i < inputs.files.size(); ++i) {
        const std::string& file = inputs.files[i];
        if (stopSignal() != 0) {
            stopped = true;
            break;
        }
        progress.show(i, file);
        OneRun one = runOne(opt, file, inputs, data, cwd, written);
        stopped = one.ran == Ran::Stopped;
        allOk = one.ran == Ran::Ok && allOk;
        if (stopped) break;
        if (summarised) std::ranges::move(summaryRows(file, one.result), std::back_inserter(rows));
    }
    progress.clear();
    if (const int signal = stopSignal(); signal != 0 && stopped) return 128 + signal;
    if (summarised && !writeSummary(opt, rows, walked.leftOut)) allOk = false;
    return allOk ? 0 : 1;
}

}  // namespace kestrel
