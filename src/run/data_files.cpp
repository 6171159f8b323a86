/*
 * Reads one data folder's instruction table for each set and include file for each name on first
 * request, and keeps each for later requests.
 */
#include "run/data_files.h"

#include "base/run_error.h"
#include "run/data_dir.h"

namespace kestrel {

const InstructionTable& DataFiles::table(InstructionSet set) {
    auto [it, first] = tables_.try_emplace(set);
    TableRead& read = it->second;
    // A failure is stored, so later asks throw the same message without reading the file again.
    if (first) {
        try {
            read.table = loadInstructionTable(dataDir_, set);
        } catch (const RunError& e) {
            read.problem = e.what();
        }
    }
    if (!read.table) throw RunError(read.problem);
    return *read.table;
}

const IncludeFile& DataFiles::include(const std::string& fileName) {
    auto it = includes_.find(fileName);
    // An include file's trouble is kept in its problem text, not thrown, and is kept like a
    // success.
    if (it == includes_.end()) it = includes_.emplace(fileName, loadIncludeFile(dataDir_, fileName)).first;
    return it->second;
}

}  // namespace kestrel
