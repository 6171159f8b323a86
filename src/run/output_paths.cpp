#include "run/output_paths.h"

#include <filesystem>
#include <system_error>

#include "base/files.h"

namespace fs = std::filesystem;

namespace kestrel {

namespace {

std::string outputPath(const RunRequest& r, const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    if (!r.currentDir.empty() && name.find('/') != std::string::npos) return r.currentDir + name;
    return (r.outputDir.empty() ? r.folder : r.outputDir) + name;
}

// Which output a name is, for "Invalid File Name".
struct NamedOutput {
    const char* role;
    const std::string& name;
};

std::string nameProblem(const NamedOutput& o) {
    const std::string named = std::string("the ") + o.role + "'s name";
    if (o.name.empty()) return named + " is empty";
    if (o.name.back() == '/') return named + " " + o.name + " ends in a slash: it names a folder";
    const std::string file = o.name.substr(o.name.rfind('/') + 1);
    if (file.find('.') == std::string::npos) return named + " " + o.name + " has no dot and extension";
    return {};
}

}  // namespace

std::vector<std::string> outputPaths(const RunRequest& request, bool withUnsquished) {
    std::vector<std::string> paths = {outputPath(request, request.outputs.listing),
                                      outputPath(request, request.outputs.source)};
    if (withUnsquished) paths.push_back(outputPath(request, request.outputs.unsquished));
    return paths;
}

std::string symbolFilePath(const RunRequest& request) {
    if (!request.symbolFile.empty()) return outputPath(request, request.symbolFile);
    const std::string& name = request.inputName;
    const std::size_t dot = name.rfind('.');
    return outputPath(request, (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ".sym");
}

std::string sameFileKey(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    const fs::path key = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute.lexically_normal() : key).string();
}

std::optional<RunResult> keptOutputs(const RunRequest& r, const std::vector<std::string>& paths) {
    const std::string input = sameFileKey(r.folder + r.inputName);
    for (const std::string& path : paths) {
        const std::string key = sameFileKey(path);
        if (key == input) return RunResult{RunEnd::InvalidNames, " Invalid File Name: " + path + " is the input"};
        if (r.earlierOutputs) {
            if (const auto it = r.earlierOutputs->find(key); it != r.earlierOutputs->end())
                return RunResult{RunEnd::Failed, "  kept " + path + ": it is the output of " + it->second +
                                                     "; nothing written"};
        }
        if (const std::string reason = keepReason(path, r.keepExisting); !reason.empty())
            return RunResult{r.keepExisting ? RunEnd::Kept : RunEnd::Failed,
                             "  kept " + path + ": " + reason + "; nothing written"};
    }
    return std::nullopt;
}

std::string outputNamesProblem(const std::string& inputName, const OutputNames& n) {
    const NamedOutput outputs[] = {{"listing", n.listing}, {"source", n.source}, {"unsquished text", n.unsquished}};
    for (const NamedOutput& o : outputs)
        if (std::string problem = nameProblem(o); !problem.empty()) return problem;
    for (std::size_t i = 0; i < 3; ++i) {
        if (outputs[i].name == inputName)
            return std::string("the ") + outputs[i].role + "'s name " + inputName + " is the input's name";
        for (std::size_t j = i + 1; j < 3; ++j)
            if (outputs[i].name == outputs[j].name)
                return std::string("the ") + outputs[i].role + " and the " + outputs[j].role + " are both named " +
                       outputs[i].name;
    }
    return {};
}

}  // namespace kestrel
