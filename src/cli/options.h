// The command line's options: the window's menus and boxes as flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "state/state.h"

namespace kestrel {

struct CliOptions {
    std::optional<std::string> org, list, source, unsquished;
    std::string dataDir;
    bool quiet = false, help = false, version = false;
    State defaults;  // the options as the settings' defaults, changed by flags
    std::vector<std::string> files;
};

// The options as a fresh settings file gives them.
State defaultOptions();

// Parses argv; on a usage error returns false with the message in error.
bool parseOptions(int argc, char** argv, CliOptions& out, std::string& error);

extern const char* const kUsage;

}  // namespace kestrel
