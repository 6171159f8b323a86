#include "run/symbol_file.h"

#include <filesystem>

#include "base/files.h"
#include "run/output_paths.h"

namespace kestrel {

namespace {

// A symbol file is a few hundred lines; a megabyte is no symbol file.
constexpr std::uintmax_t kLargestSymbolFile = 1u << 20;

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

SymbolFile readSymbolFile(const RunRequest& r) {
    SymbolFile file;
    if (!r.options.useSymbolFile) return file;
    file.path = symbolFilePath(r);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file.path, error))) {
        file.writable = true;  // a new file
        return file;
    }
    const FileRead read = readRegularFile(file.path, kLargestSymbolFile);
    if (read.outcome != FileRead::Outcome::Read) {
        file.notes.push_back("  " + fileName(file.path) + " not used: " + readProblem(read));
        return file;
    }
    file.previous = read.content;
    file.writable = keepReason(file.path, r.keepExisting).empty();
    file.entries = parseUserSymbols(file.previous);
    return file;
}

void fitToProgram(SymbolFile& file, Address origin, std::size_t size, const EquateTable* equates) {
    fitUserSymbols(file.entries, origin, size, equates);
    for (const SymbolFileProblem& p : file.entries.problems)
        file.notes.push_back("  " + fileName(file.path) + " line " + std::to_string(p.line) + ": " + p.reason);
}

}  // namespace kestrel
