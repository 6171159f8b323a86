/*
 * Finds the data folder relative to the executable, reads instruction tables from it, and maps a
 * model's processor to its instruction set and mode.
 */
#include "run/data_dir.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace kestrel {

namespace {
std::string withSeparator(const fs::path& p) {
    std::string s = p.string();
    // The trailing '/' lets callers append a file name directly.
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}
}  // namespace

std::string findTableDir(const std::string& exeDir) {
    // With an error code, exists does not throw; an error counts as no table beside the
    // executable.
    std::error_code ec;
    const fs::path beside = fs::path(exeDir) / "data";
    if (fs::exists(beside / "tasm80.tab", ec)) return withSeparator(beside);
    return withSeparator((fs::path(exeDir) / ".." / "share" / "kestrel").lexically_normal());
}

InstructionTable loadInstructionTable(const std::string& dataDir, InstructionSet set) {
    return InstructionTable::load(dataDir, set);
}

ProcessorSet processorSet(Processor processor) {
    // Only eZ80 ADL uses the eZ80 set; every other processor gets the Z80 set and mode.
    if (processor == Processor::Ez80Adl) return {InstructionSet::Ez80, Mode::Adl};
    return {InstructionSet::Z80, Mode::Z80};
}

}  // namespace kestrel
