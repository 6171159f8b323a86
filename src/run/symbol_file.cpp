/*
 * Reads the run's symbol file before the disassembly and later queues its new text as a side
 * output of the run. readSymbolFile decides from what stands at the path (nothing, a link or a
 * regular file) whether the entries are read and whether the file may be written. fitToProgram
 * then turns the entries' problems into notes, and addWriteBack adds the new text with a check
 * that runs when the outputs are put in place.
 */
#include "run/symbol_file.h"

#include <sys/stat.h>

#include <filesystem>

#include "run/output_paths.h"

namespace kestrel {

namespace {

// A symbol file is a few hundred lines; a megabyte is no symbol file.
constexpr std::uintmax_t kLargestSymbolFile = 1u << 20;

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// What is at the symbol file's name, never read through a link.
FileRead readAtName(const std::string& path) { return readRegularFile(path, kLargestSymbolFile, Links::NotFollowed); }

// lstat looks at the name itself, not at what a link names; a failed lstat counts as no link.
bool isLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

SymbolFile readSymbolFile(const RunRequest& r) {
    SymbolFile file;
    if (!r.options.useSymbolFile) return file;
    file.path = symbolFilePath(r);
    std::error_code error;
    // symlink_status does not follow a link, so a dangling link counts as present here and reaches
    // the link branch instead of being taken as a new file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file.path, error))) {
        file.writable = true;  // a new file
        return file;
    }
    // A link is never read; it is replaced unless keepExisting holds.
    if (isLink(file.path)) {
        file.writable = !r.keepExisting;
        file.notes.push_back("  " + fileName(file.path) + " not read: it is a link" +
                             (file.writable ? "; the symbol file replaces it" : ""));
        return file;
    }
    const FileRead read = readAtName(file.path);
    // writable stays false, so a file that cannot be read is neither used nor written.
    if (read.outcome != FileRead::Outcome::Read) {
        file.notes.push_back("  " + fileName(file.path) + " not used: " + readProblem(read));
        return file;
    }
    file.previous = read.content;
    file.wasFile = true;
    // Writable only when keepReason gives no reason to keep the file.
    file.writable = keepReason(file.path, r.keepExisting).empty();
    file.entries = parseUserSymbols(file.previous);
    return file;
}

void fitToProgram(SymbolFile& file, Address origin, std::size_t size, const EquateTable* equates) {
    fitUserSymbols(file.entries, origin, size, equates);
    for (const SymbolFileProblem& p : file.entries.problems)
        file.notes.push_back("  " + fileName(file.path) + " line " + std::to_string(p.line) + ": " + p.reason);
}

std::string addWriteBack(const SymbolFile& file, std::string text, OutputFiles& outputs) {
    // A replaced link (wasFile false) is written even when the text matches.
    if (!file.writable || (file.wasFile && text == file.previous)) return {};
    if (text.size() > kLargestSymbolFile)
        return "  kept " + file.path + ": with what the run found it would hold " + std::to_string(text.size()) +
               " bytes, more than the " + std::to_string(kLargestSymbolFile) + " a symbol file may; not written";
    // Changed since it was read: an edit saved during the run, or another run's write-back.
    auto changed = [path = file.path, previous = file.previous, wasFile = file.wasFile] {
        // At commit, "" lets the write go on: a regular file still holding the text read, or,
        // where there was none, still no regular file (a link at the name is not read, so it
        // passes).
        const FileRead now = readAtName(path);
        const bool isFile = now.outcome == FileRead::Outcome::Read;
        struct stat info {};
        const bool regular = lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        if (isFile ? wasFile && now.content == previous : !wasFile && !regular) return std::string();
        return "kept " + path + ": it changed during the run; not written";
    };
    outputs.addSide(file.path, std::move(text), {changed});
    return {};
}

}  // namespace kestrel
