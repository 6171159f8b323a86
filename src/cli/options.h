// The command line's options: the window's menus and boxes as flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/options.h"

namespace kestrel {

struct CliOptions {
    std::optional<std::string> org, list, source, unsquished;
    std::optional<std::string> symbols;  // --symbols: one symbol file for every input
    std::string dataDir;
    bool quiet = false, help = false, version = false, noClobber = false;
    RunOptions options;  // the command line's defaults, changed by flags
    std::vector<std::string> files;
};

// The options of a run from the command line when no flag changes them.
RunOptions defaultOptions();

// Parses argv; on a usage error returns false with the message in error.
bool parseOptions(int argc, char** argv, CliOptions& out, std::string& error);

extern const char* const kUsage;

}  // namespace kestrel
