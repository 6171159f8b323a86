// The data folder's files as a command reads them: each once, however many
// programs the command disassembles.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "isa/instruction_set.h"
#include "isa/instruction_table.h"
#include "run/include_file.h"

namespace kestrel {

// The instruction table and the include files of one data folder, each read
// and checked the first time a run asks for it and kept for the runs after
// (a folder's hundred programs read them once). A front end that keeps one
// for a single run (the window) sees a data file edited between its runs.
class DataFiles {
public:
    explicit DataFiles(std::string dataDir) : dataDir_(std::move(dataDir)) {}

    const std::string& folder() const { return dataDir_; }
    // The set's table (loadInstructionTable); a table that cannot be read
    // throws the same RunError at every ask.
    const InstructionTable& table(InstructionSet set);
    // The include file of that name (loadIncludeFile).
    const IncludeFile& include(const std::string& fileName);

private:
    std::string dataDir_;
    // Each set's table once read, or why it could not be.
    struct TableRead {
        std::optional<InstructionTable> table;
        std::string problem;
    };
    std::map<InstructionSet, TableRead> tables_;
    std::map<std::string, IncludeFile> includes_;
};

}  // namespace kestrel
