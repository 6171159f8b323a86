// The summary of a command over many files: a row for each program
// disassembled, each file or variable refused or skipped and why.
#pragma once

#include <string>
#include <vector>

#include "run/start_command.h"

namespace kestrel {

struct SummaryRow {
    std::string file = {};  // "GAMES/PACK.8xg:PROG1" for a group's program
    std::string calculator = {}, shell = {};
    std::string bytes = {}, code = {}, data = {}, undecided = {}, warnings = {};
    std::string note = {};  // why nothing was written, or what was skipped
};

// The rows of one input's run.
std::vector<SummaryRow> summaryRows(const std::string& file, const RunResult& result);

// The table for the terminal: columns padded, a heading and a line of totals.
std::string summaryTable(const std::vector<SummaryRow>& rows, std::size_t leftOut);

// The rows as tab-separated values with a heading line.
std::string summaryTsv(const std::vector<SummaryRow>& rows);

}  // namespace kestrel
