// The Start command: checks the selection, prepares the input, runs the
// disassembly passes through doit and the label pass, and reports how the
// run ended.
#pragma once

#include <string>

#include "run/host.h"
#include "state/state.h"

namespace kestrel {

enum class RunEnd {
    NoSelection,   // "Please select a file!"
    InvalidNames,  // FileError: " Invalid File Name"
    InvalidFile,   // "Not a valid file!", or missing, too large, not hex text
    BadOrigin,     // the origin text is not a usable address
    Failed,        // a file could not be opened, read or written
    Done,          // "  Done Disassembling"
    Canceled,      // "  Disassembling Canceled"
};

struct RunResult {
    RunEnd end = RunEnd::NoSelection;
    std::string message;  // the last status text of the run
};

// Runs one whole run on the file State::InputDir + State::InputName with the
// options and inputs held in the state. The work folders come from
// State::Paths. Never throws for a bad input: a failure is reported through
// the host's status line and the result, the window returns to idle, and the
// run's work files are removed.
RunResult startCommand(State& state, Host& host);

// Loads tasm80.tab, runs pass 1 and, when it found data starts and Find
// Data is on, pass 2.
void doit(State& state, Host& host);

}  // namespace kestrel
