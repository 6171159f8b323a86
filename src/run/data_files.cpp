#include "run/data_files.h"

#include "base/run_error.h"
#include "run/data_dir.h"

namespace kestrel {

const InstructionTable& DataFiles::table() {
    if (tableProblem_) throw RunError(*tableProblem_);
    if (!table_) {
        try {
            table_ = loadInstructionTable(dataDir_);
        } catch (const RunError& e) {
            tableProblem_ = e.what();
            throw;
        }
    }
    return *table_;
}

const IncludeFile& DataFiles::include(const std::string& fileName) {
    auto it = includes_.find(fileName);
    if (it == includes_.end()) it = includes_.emplace(fileName, loadIncludeFile(dataDir_, fileName)).first;
    return it->second;
}

}  // namespace kestrel
