// The Start command: checks the selection, reads the input once,
// disassembles it and writes the listing and the source (and the
// unsquished text) beside it, all or none.
#pragma once

#include <string>

#include "run/observer.h"
#include "run/options.h"
#include "run/selection.h"

namespace kestrel {

struct RunRequest {
    std::string folder;     // the input's folder, ending in "/"
    std::string inputName;  // empty: nothing is selected
    std::string originText = "9327";
    OutputNames outputs;
    std::string dataDir;    // tasm80.tab and the include files, ending in "/"
    std::string outputDir;  // empty: the input's folder
    RunOptions options;
};

enum class RunEnd {
    NoSelection,   // "Please select a file!"
    InvalidNames,  // " Invalid File Name"
    InvalidFile,   // "Not a valid file!", or missing, too large, not hex text
    BadOrigin,     // the origin text is not a usable address
    Failed,        // a file could not be read or written
    Done,          // "  Done Disassembling"
    Canceled,      // "  Disassembling Canceled"
};

struct RunResult {
    RunEnd end = RunEnd::NoSelection;
    std::string message;  // the last status text of the run
};

// Runs one whole run. Never throws for a bad input: a failure is reported
// on the status line and in the result, and the window returns to idle.
// Nothing is written unless the run is done.
RunResult startCommand(const RunRequest& request, RunObserver& observer);

// "", or why the origin text is no usable origin.
std::string originProblem(const std::string& text);

// True when the output names can be used: each has a dot, and no two of
// them, nor the input's name, are the same.
bool outputNamesValid(const std::string& inputName, const OutputNames& names);

}  // namespace kestrel
