// The command line's options: the option table's flags, and the command's
// own for names, folders and what it prints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/calculator_models.h"
#include "run/options.h"

namespace kestrel {

struct CliOptions {
    std::optional<std::string> org, list, source, unsquished;
    std::optional<std::string> symbols;  // --symbols: one symbol file for every input
    std::string dataDir;
    bool quiet = false, help = false, version = false, noClobber = false;
    bool raw = false;                    // --raw: each input is the program's bytes alone
    std::optional<std::string> model;    // --model: the raw program's calculator
    bool recursive = false;              // -r: the inputs are folders, walked
    std::optional<std::string> summary;  // --summary: the summary table as TSV
    RunOptions options;  // the command line's defaults, changed by flags
    std::vector<std::string> files;
};

// Parses argv; on a usage error returns false with the message in error.
bool parseOptions(int argc, char** argv, CliOptions& out, std::string& error);

// The model --raw reads for (--model, the TI-83 Plus by default).
Calculator rawModelOf(const CliOptions& options);

// What --help prints.
std::string usageText();

}  // namespace kestrel
