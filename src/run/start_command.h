// The Start command: checks the selection, reads the input once,
// disassembles it and writes the listing and the source (and the
// unsquished text) beside it, all or none.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "isa/operand.h"
#include "link/link_file.h"
#include "render/document.h"
#include "run/data_files.h"
#include "run/options.h"
#include "run/run_report.h"
#include "run/selection.h"

namespace kestrel {

struct RunRequest {
    std::string folder;     // the input's folder, ending in "/"
    std::string inputName;  // empty: nothing is selected
    std::string originText = "9327";
    // The origin text is the user's own (--org), not one selection proposed:
    // it must be one number, and a kind that sets its own origin says that
    // it is not used.
    bool originTyped = false;
    OutputNames outputs;
    std::string dataDir;    // tasm80.tab and the include files, ending in "/"
    // The data files of dataDir as the command has read them so far, kept
    // for its later runs; null: read for this run alone.
    DataFiles* dataFiles = nullptr;
    std::string outputDir;  // empty: the input's folder
    // An output name with a folder part is taken from this folder (the
    // command line's current folder, ending in "/"); empty: from the output
    // folder like any name. An absolute name is taken as it is.
    std::string currentDir;
    // The symbol file's name, resolved like an output name; empty: the
    // input's name with ".sym", beside the source.
    std::string symbolFile;
    RunOptions options;
    bool keepExisting = false;  // no existing output is replaced (--no-clobber)
    // The result says what each line of the outputs stands for (RunResult::lines).
    bool lineMap = false;
    // The outputs earlier runs of the same command wrote (RunResult::written)
    // and the input each was written for: they are kept, not replaced.
    const std::map<std::string, std::string>* earlierOutputs = nullptr;
    // Every input of the command (as given, from the current folder): no
    // output, the symbol file included, may be one of them.
    const std::vector<std::string>* commandInputs = nullptr;
    // Read the input as the program's bytes alone, for this model, at the
    // origin text (--raw); nothing: the input is a link file.
    std::optional<Calculator> rawModel;
    // A program of a file holding several: its variable's name, which its
    // outputs and symbol file carry (GROUP.PROG1.z80); empty for the only one.
    std::string member;
};

enum class RunEnd {
    NoSelection,   // "Please select a file!"
    InvalidNames,  // " Invalid File Name"
    InvalidFile,   // "Not a valid file!", or missing, too large, not hex text
    BadOrigin,     // the origin text is not a usable address
    Failed,        // a file could not be read or written, or an output must be kept
    Kept,          // keepExisting and an output exists: nothing written
    Done,          // "  Done Disassembling"
    Canceled,      // "  Disassembling Canceled"
};

// What one program of a run was, for the summary of a folder.
struct ProgramTally {
    std::string member;  // its variable's name in a group, else empty
    ProgramKind kind;
    std::size_t bytes = 0;
    std::size_t code = 0, data = 0, undecided = 0;
    std::size_t warnings = 0;  // status lines that said something was wrong or not used
};

struct RunResult {
    RunEnd end = RunEnd::NoSelection;
    std::string message;               // the last status text of the run
    std::vector<std::string> written = {};  // Done: each output's absolute path
    std::string includeFile = {};           // Done: the include file the options chose ("" for none)
    DocumentMap lines = {};                 // Done, with lineMap: what each line of the outputs stands for
    std::vector<std::string> warnings = {};  // the warning status lines the run said, in their order
    // Done, with lineMap: the program's bytes and the address of the first,
    // for a front end that shows them otherwise (as a picture).
    std::vector<std::uint8_t> program = {};
    Address programStart = 0;
    std::vector<ProgramTally> programs = {};  // each program disassembled
    // The variables of the input no run took: "STR1 (a string)".
    std::vector<std::string> skipped = {};
};

// One program of a request that passed the checks: its link file (a
// group's variable as a file of its own), what it is, the origin it takes
// and the outputs it writes.
struct AcceptedProgram {
    RunRequest request;  // with the member named
    std::string file;
    ProgramKind kind;
    std::string originText;
    std::vector<std::string> outputs;
    std::size_t warnings = 0;
};

// A request that passed the checks: its input read once, and each program
// in it that is machine code, in the file's order.
struct AcceptedRun {
    std::vector<AcceptedProgram> programs;
    std::vector<std::string> skipped;
};

// The checks before a run, which write nothing: the refusal, reported as
// a status line too, or the run to make.
std::variant<RunResult, AcceptedRun> acceptRun(const RunRequest& request, RunReport& report);

// Makes an accepted run: disassembles the input and writes the outputs,
// all or none. Never throws for a bad input: a failure is reported as a
// status line and in the result. Nothing is written when Stop is asked.
RunResult makeRun(const RunRequest& request, const AcceptedRun& run, RunReport& report);

// The checks, then the run when they pass.
RunResult startCommand(const RunRequest& request, RunReport& report);

// "", or why the origin text is no usable origin.
std::string originProblem(const std::string& text);

// "", or why an origin the user typed is none: originProblem's reasons, and
// no digits at all or blanks between them ("1 2" is not 12h).
std::string typedOriginProblem(const std::string& text);

// The address a usable origin text gives: the 32-bit number of its digits.
Address originValue(const std::string& text);

// "", or why a program of `size` bytes cannot start at the origin: its
// addresses would run past the last the processor reaches in the mode
// (FFFF for the Z80) and wrap to 0.
std::string originRoomProblem(const std::string& text, std::size_t size, Mode mode);

// "", or which output name cannot be used and why: each must name a file
// (not be empty nor end in "/") with a dot in it, and no two of those
// written (the unsquished text only withUnsquished), nor the input's name,
// may be the same.
std::string outputNamesProblem(const std::string& inputName, const OutputNames& names, bool withUnsquished = true);

}  // namespace kestrel
