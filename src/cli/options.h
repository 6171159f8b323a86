// The command line's options: the option table's flags, and the command's
// own for names, folders and what it prints.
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

// Parses argv; on a usage error returns false with the message in error.
bool parseOptions(int argc, char** argv, CliOptions& out, std::string& error);

// What --help prints.
std::string usageText();

}  // namespace kestrel
