#include "cli/input_walk.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "link/calculator_models.h"

namespace fs = std::filesystem;

namespace kestrel {

namespace {

// A calculator file says so in its first bytes ("**TI82**", "**TIFL**"),
// or its name ends with a model's extension: a damaged one is taken to be
// named in the summary.
bool isCalculatorFile(const fs::path& path) {
    if (modelOfExtension(path.filename().string())) return true;
    char opening[4] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(opening, sizeof opening) && std::string_view(opening, sizeof opening) == "**TI";
}

void walkFolder(const std::string& folder, CommandInputs& inputs) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (isCalculatorFile(it->path())) found.push_back(it->path().string());
        else ++inputs.leftOut;
    }
    std::ranges::sort(found);
    inputs.files.insert(inputs.files.end(), found.begin(), found.end());
}

}  // namespace

CommandInputs walkInputs(const std::vector<std::string>& given) {
    CommandInputs inputs;
    for (const std::string& input : given) {
        std::error_code ec;
        if (!input.empty() && fs::is_directory(input, ec)) {
            inputs.walked = true;
            walkFolder(input, inputs);
        } else {
            inputs.files.push_back(input);
        }
    }
    return inputs;
}

}  // namespace kestrel
