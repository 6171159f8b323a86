// kestrel-cli: one run per file, in order, each in a private work folder;
// only the finished files are moved beside the input.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/options.h"
#include "engine/pass.h"
#include "input/kind.h"
#include "input/names.h"
#include "input/squish.h"
#include "run/data_dir.h"
#include "run/start.h"

namespace fs = std::filesystem;
using namespace kestrel;

namespace {

class CliHost : public Host {
public:
    CliHost(std::string prefix, bool quiet) : prefix_(std::move(prefix)), quiet_(quiet) {}
    void setStatus(const std::string& text) override {
        const auto first = text.find_first_not_of(' ');
        if (quiet_ || first == std::string::npos) return;
        std::cerr << prefix_ << ": " << text.substr(first) << '\n';
    }

private:
    std::string prefix_;
    bool quiet_;
};

// Moves a finished file from the work folder to its place beside the input;
// copies it when the two folders are on different file systems.
bool deliver(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(to, ec)) {
        error = "cannot write " + to + ": it is a folder";
        return false;
    }
    fs::rename(from, to, ec);
    if (ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot write " + to + ": " + ec.message();
        return false;
    }
    return true;
}

bool runOne(const CliOptions& opt, const std::string& file, const std::string& tableDir) {
    const fs::path path(file);
    State s = opt.defaults;
    std::string folder = path.parent_path().string();
    if (folder.empty()) folder = ".";
    s.InputDir = folder + "/";
    s.InputName = path.filename().string();
    s.HasInput = true;

    // Selecting the file: names proposed, kind and squish detected.
    Host silent;
    proposeNames(s);
    checkcalc(s, silent);
    checksquish(s);
    if (opt.org) s.OrgText = *opt.org;
    if (opt.list) s.ListFile = *opt.list;
    if (opt.source) s.DisassembledFile = *opt.source;
    if (opt.unsquished) s.UnsquishedFile = *opt.unsquished;

    std::string work;
    try {
        work = makePrivateFolder();
    } catch (const std::exception& e) {
        std::cerr << file << ": " << e.what() << '\n';
        return false;
    }
    s.Paths = RunPaths{tableDir, work, work, work};

    CliHost host(file, opt.quiet);
    const RunResult result = startCommand(s, host);
    bool ok = result.end == RunEnd::Done;
    if (!ok && opt.quiet) std::cerr << file << ": " << result.message.substr(result.message.find_first_not_of(' ')) << '\n';
    if (result.end == RunEnd::Done || result.end == RunEnd::Canceled) {
        std::string error;
        for (const std::string* name : {&s.ListFile, &s.DisassembledFile}) {
            if (!deliver(work + *name, s.InputDir + *name, error)) {
                std::cerr << file << ": " << error << '\n';
                ok = false;
                break;
            }
        }
        if (ok && s.Save && s.Squished == kOn && !deliver(work + s.UnsquishedFile, s.InputDir + s.UnsquishedFile, error)) {
            std::cerr << file << ": " << error << '\n';
            ok = false;
        }
    }
    removeFolder(work);
    return ok;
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
    std::string exeDir;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    exeDir = ec ? fs::path(argv[0]).parent_path().string() : exe.parent_path().string();
    std::string tableDir = opt.dataDir.empty() ? findTableDir(exeDir) : opt.dataDir;
    if (tableDir.empty() || tableDir.back() != '/') tableDir += '/';

    bool allOk = true;
    for (const std::string& file : opt.files) allOk = runOne(opt, file, tableDir) && allOk;
    return allOk ? 0 : 1;
}
