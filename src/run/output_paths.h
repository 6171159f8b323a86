// Where a run's outputs go, and which existing files there a run must keep:
// a write-protected file, any file with keepExisting, the output of an
// earlier run of the same command, and the input itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/start_command.h"

namespace kestrel {

// The paths of the run's outputs: the listing, the source and, when
// withUnsquished, the unsquished text (see RunRequest for how a name with
// a folder part or an absolute name is resolved).
std::vector<std::string> outputPaths(const RunRequest& request, bool withUnsquished);

// Where the request's symbol file is: its own name resolved like an output
// name (see RunRequest), else the input's name with ".sym" for its
// extension, beside the source.
std::string symbolFilePath(const RunRequest& request);

// The name of an output as one file has it however it is written:
// absolute, with the links of its folders resolved (a link at the name
// itself is replaced, so it stands for itself).
std::string sameFileKey(const std::string& path);

// Why the run must not write these paths (its end and status text), or
// nothing when it may: two of them, or the symbol file (when not empty)
// and one of them, are one file, or one is an input of the command (by
// name or by device and inode), an earlier run's output, or to be kept.
std::optional<RunResult> keptOutputs(const RunRequest& request, const std::vector<std::string>& paths,
                                     const std::string& symbolFile);

}  // namespace kestrel
