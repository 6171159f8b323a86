// kestrel-cli: one run per file, in order; the finished files are put
// beside the input.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/options.h"
#include "run/data_dir.h"
#include "run/start_command.h"

namespace fs = std::filesystem;
using namespace kestrel;

namespace {

class CliObserver : public RunObserver {
public:
    CliObserver(std::string prefix, bool quiet) : prefix_(std::move(prefix)), quiet_(quiet) {}
    void setStatus(const std::string& text) override {
        const auto first = text.find_first_not_of(' ');
        if (quiet_ || first == std::string::npos) return;
        std::cerr << prefix_ << ": " << text.substr(first) << '\n';
    }

private:
    std::string prefix_;
    bool quiet_;
};

bool runOne(const CliOptions& opt, const std::string& file, const std::string& dataDir) {
    const fs::path path(file);
    RunRequest request;
    std::string folder = path.parent_path().string();
    request.folder = (folder.empty() ? std::string(".") : folder) + "/";
    request.inputName = path.filename().string();
    request.outputs = proposeOutputNames(request.inputName);
    if (opt.org) request.originText = *opt.org;
    if (opt.list) request.outputs.listing = *opt.list;
    if (opt.source) request.outputs.source = *opt.source;
    if (opt.unsquished) request.outputs.unsquished = *opt.unsquished;
    request.dataDir = dataDir;
    request.options = opt.options;

    CliObserver observer(file, opt.quiet);
    const RunResult result = startCommand(request, observer);
    if (result.end != RunEnd::Done && opt.quiet)
        std::cerr << file << ": " << result.message.substr(result.message.find_first_not_of(' ')) << '\n';
    return result.end == RunEnd::Done;
}

}  // namespace

int main(int argc, char** argv) {
    CliOptions opt;
    std::string error;
    if (!parseOptions(argc, argv, opt, error)) {
        std::cerr << "kestrel-cli: " << error << "\n\n" << kUsage;
        return 2;
    }
    if (opt.help) {
        std::cout << kUsage;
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

    bool allOk = true;
    for (const std::string& file : opt.files) allOk = runOne(opt, file, dataDir) && allOk;
    return allOk ? 0 : 1;
}
