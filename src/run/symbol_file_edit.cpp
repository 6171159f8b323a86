/*
 * Builds the one-line entries the viewer sets in a symbol file and writes the file with them.
 * withEntry splices an entry in place of the line it replaces or appends it. entryProblem checks
 * an entry by parsing the file as it would read with the entry set, and renameProblem adds clashes
 * with the include file and the last run's outputs. writeSymbolEntry reads the file, checks the
 * entry, splices it in and commits the result whole.
 */
#include "run/symbol_file_edit.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/files.h"
#include "base/hex.h"
#include "base/lines.h"
#include "base/run_error.h"
#include "disasm/equate_table.h"
#include "disasm/user_symbols.h"

namespace kestrel {

namespace {

// Whether the entry takes the place of the user's line: the line gives the
// entry's address a name, or a range that starts there.
bool isReplacedBy(std::string_view line, const SymbolEntry& entry) {
    // The line is parsed alone, so only a name or range that line itself gives can match.
    const UserSymbols symbols = parseUserSymbols(line);
    if (entry.kind == SymbolEntry::Kind::Comment) return false;
    if (entry.kind == SymbolEntry::Kind::Name) return symbols.names.contains(entry.address);
    return std::any_of(symbols.ranges.begin(), symbols.ranges.end(),
                       [&](const UserRange& r) { return r.start == entry.address; });
}

}  // namespace

std::string SymbolEntry::text() const {
    const char* word = kind == Kind::Name ? " name " : kind == Kind::Comment ? " comment " : " ";
    return addressText(address) + word + value;
}

SymbolEntry nameEntry(Address address, std::string_view name) {
    return {SymbolEntry::Kind::Name, address, std::string(trimmed(name))};
}

SymbolEntry commentEntry(Address address, std::string_view text) {
    return {SymbolEntry::Kind::Comment, address, std::string(trimmed(text))};
}

SymbolEntry markEntry(const LinePlace& line, LineMark mark) {
    // A line of 0 bytes still marks 1; words halve it, at least 1: 5 bytes give "words 2", 1 byte
    // "words 1".
    const std::uint32_t bytes = std::max<std::uint32_t>(line.bytes, 1);
    std::string range;
    switch (mark) {
    case LineMark::Code: range = "code"; break;
    case LineMark::Bytes: range = "bytes " + std::to_string(bytes); break;
    case LineMark::Words: range = "words " + std::to_string(std::max<std::uint32_t>(bytes / 2, 1)); break;
    case LineMark::String: range = "string"; break;
    }
    return {SymbolEntry::Kind::Range, line.address, range};
}

SymbolEntry spriteEntry(const LinePlace& line, std::uint32_t width) {
    const std::uint32_t bytes = std::max<std::uint32_t>(line.bytes, 1);
    return {SymbolEntry::Kind::Range, line.address, "sprite " + std::to_string(bytes) + " " + std::to_string(width)};
}

std::string withEntry(std::string_view file, const SymbolEntry& entry) {
    const std::vector<EndedLine> lines = endedLines(file);
    std::string out;
    bool replaced = false;
    for (const EndedLine& line : lines) {
        // Only the first matching line is replaced; later ones stay as they are.
        if (!replaced && isReplacedBy(line.text, entry)) {
            out += entry.text();
            replaced = true;
        } else {
            out += line.text;
        }
        out += line.end;
    }
    if (replaced) return out;
    const std::string_view lineEnd = lineEndOf(file);
    // A last line without an end gets the file's line end first, so the entry starts a line of its
    // own.
    if (!lines.empty() && lines.back().end.empty()) out += lineEnd;
    return out + entry.text() + std::string(lineEnd);
}

std::string entryProblem(std::string_view file, const SymbolEntry& entry) {
    // Ranges are not checked here.
    if (entry.kind == SymbolEntry::Kind::Range) return {};
    // The entry read last, so that a name the file gives elsewhere is
    // reported on its line.
    std::string check;
    bool replaced = false;
    // The replaced line is dropped so the parse sees the entry, not the line it takes the place
    // of.
    for (std::string_view line : splitLines(file)) {
        if (!replaced && isReplacedBy(line, entry)) {
            replaced = true;
            continue;
        }
        (check += line) += '\n';
    }
    check += entry.text();
    // The entry is the last line, so its line number is the count: 3 kept lines give entryLine 4.
    const int entryLine = static_cast<int>(splitLines(check).size());
    const UserSymbols read = parseUserSymbols(check);
    for (const SymbolFileProblem& problem : read.problems)
        if (problem.line == entryLine) return problem.reason;
    if (entry.kind == SymbolEntry::Kind::Comment) return {};
    // A ";" starts a comment: the file would give the address only what
    // stands before it, or no name at all.
    const auto given = read.names.find(entry.address);
    // A name the parse cuts short or drops (text after ";") shows up here as a different or
    // missing name.
    if (given == read.names.end() || given->second.text != entry.value)
        return "a name holds only letters, digits and _: " + entry.value;
    return {};
}

std::string renameProblem(std::string_view file, const DocumentMap& outputs, const SymbolEntry& entry,
                          const EquateTable* equates) {
    if (std::string problem = entryProblem(file, entry); !problem.empty()) return problem;
    // Checked only when an include file was read.
    if (equates && !equates->isMissing() && includeNamesElsewhere(*equates, entry.value, entry.address))
        return "the include file gives " + entry.value + " to another address";
    const std::string key = nameKey(entry.value);
    for (const DefinedName& defined : outputs.definitions)
        if (nameKey(defined.name) == key)
            return entry.value + " is already defined in this program: " + defined.line;
    // A label at the entry's own address is the line being renamed, so it is no clash.
    for (const auto& place : outputs.listing)
        if (place && !place->label.empty() && nameKey(place->label) == key && place->address != entry.address)
            return entry.value + " already names " + addressText(place->address) + "h in this program";
    return {};
}

std::string writeSymbolEntry(const std::string& path, const SymbolEntry& entry) {
    std::string previous;
    std::error_code error;
    // A link at the path exists here but is not followed by the read, so it gives "cannot read".
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        const FileRead read = readRegularFile(path, kLargestTextFile, Links::NotFollowed);
        if (read.outcome != FileRead::Outcome::Read) return "cannot read " + path + ": " + readProblem(read);
        previous = read.content;
    }
    if (std::string problem = entryProblem(previous, entry); !problem.empty()) return problem;
    // With no file, previous is "" and the new text is the entry alone.
    return writeSymbolText(path, withEntry(previous, entry));
}

std::string writeSymbolText(const std::string& path, const std::string& text) {
    // A failed commit throws RunError; its text becomes the result.
    try {
        OutputFiles file;
        file.add(path, text);
        file.commit();
    } catch (const RunError& e) {
        return e.what();
    }
    return {};
}

}  // namespace kestrel
