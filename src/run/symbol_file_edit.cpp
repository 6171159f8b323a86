#include "run/symbol_file_edit.h"

#include <algorithm>
#include <cctype>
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

using Lines = std::vector<std::string_view>;

// A listing line with an address column: " 9327   216093    ld   hl, Str1",
// " 9360   48656C6C  .db  ..." or the end line " 9386".
struct AddressColumn {
    Address address = 0;
    std::uint32_t bytes = 0;  // in the byte column
};

bool isHexWord(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return upperHexDigit(c) >= 0; });
}

std::optional<AddressColumn> addressColumn(std::string_view line) {
    if (line.empty() || line.front() != ' ') return std::nullopt;
    const std::string_view digits = line.substr(1, line.find(' ', 1) - 1);
    if (digits.size() < 4 || digits.size() > 8 || !isHexWord(digits)) return std::nullopt;
    std::string_view rest = line.substr(1 + digits.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    const std::string_view word = rest.substr(0, rest.find(' '));
    const bool bytes = !word.empty() && word.size() % 2 == 0 && isHexWord(word);
    return AddressColumn{static_cast<Address>(leadingHexValue(digits)),
                         bytes ? static_cast<std::uint32_t>(word.size() / 2) : 0};
}

// A row that goes on with a long data line's bytes ("        6F2C2077"): it
// has no address column, and the source no line for it.
bool isByteRow(std::string_view line) {
    const std::string_view rest = trimmed(line);
    return line.starts_with("  ") && !rest.empty() && isHexWord(rest);
}

// The name a "name:" line in column 0 defines, or "".
std::string_view labelOf(std::string_view line) {
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    const auto nameChar = [&](char c) { return letter(c) || std::isdigit(static_cast<unsigned char>(c)); };
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos || !letter(line.front())) return {};
    const std::string_view name = line.substr(0, colon);
    if (!std::all_of(name.begin(), name.end(), nameChar)) return {};
    return line.find_first_not_of(" \t", colon + 1) == std::string_view::npos ? name : std::string_view();
}

bool isComment(std::string_view line) { return trimmed(line).starts_with(';'); }

// A user's name for a place inside the line below, defined from its label:
// "drawX equ Label12+1".
bool isNameInsideLine(std::string_view line) {
    const IncludeLineFields fields = includeLineFields(line);
    return !line.empty() && line.front() != ' ' && fields.count == 3 && isEquateWord(fields.field[1]);
}

// The lines a label or comment line may stand above its program line with.
bool standsAbove(std::string_view line) {
    return !labelOf(line).empty() || isComment(line) || trimmed(line).empty() || isNameInsideLine(line);
}

std::optional<std::size_t> orgLine(const Lines& lines) {
    const auto org = std::find_if(lines.begin(), lines.end(), [](std::string_view l) { return l.starts_with(".org"); });
    if (org == lines.end()) return std::nullopt;
    return static_cast<std::size_t>(org - lines.begin());
}

// How many bytes the line at `at` holds: up to the next line's address
// (lines follow each other without a gap, up to the end line), else its
// byte column.
std::uint32_t bytesAt(const Lines& lines, std::size_t at, const AddressColumn& column) {
    for (std::size_t i = at + 1; i < lines.size(); ++i)
        if (const auto next = addressColumn(lines[i]))
            return static_cast<std::uint32_t>(next->address - column.address);
    return column.bytes;
}

std::optional<LineAddress> addressOfListingLine(const Lines& lines, std::size_t line) {
    const auto org = orgLine(lines);
    if (!org || line <= *org || line >= lines.size()) return std::nullopt;
    while (line > *org + 1 && isByteRow(lines[line])) --line;  // a row of bytes stands for its data line
    const std::string_view label = labelOf(lines[line]);
    if (!addressColumn(lines[line]) && label.empty() && !isComment(lines[line])) return std::nullopt;
    for (std::size_t i = line; i < lines.size(); ++i) {
        if (const auto column = addressColumn(lines[i]))
            return LineAddress{column->address, bytesAt(lines, i, *column), std::string(label)};
        if (!standsAbove(lines[i])) break;
    }
    return std::nullopt;
}

// Whether the entry takes the place of the user's line: the line gives the
// entry's address a name, or a range that starts there.
bool isReplacedBy(std::string_view line, const SymbolEntry& entry) {
    const UserSymbols symbols = parseUserSymbols(line);
    if (entry.kind == SymbolEntry::Kind::Name) return symbols.names.contains(entry.address);
    return std::any_of(symbols.ranges.begin(), symbols.ranges.end(),
                       [&](const UserRange& r) { return r.start == entry.address; });
}

}  // namespace

std::optional<LineAddress> listingLineAddress(std::string_view listing, std::size_t line) {
    return addressOfListingLine(splitLines(listing), line);
}

std::optional<LineAddress> sourceLineAddress(std::string_view source, std::string_view listing, std::size_t line) {
    const Lines sourceLines = splitLines(source), listingLines = splitLines(listing);
    const auto sourceOrg = orgLine(sourceLines), listingOrg = orgLine(listingLines);
    if (!sourceOrg || !listingOrg || line <= *sourceOrg || line >= sourceLines.size()) return std::nullopt;
    // The listing has the source's lines, and rows of bytes between them.
    std::size_t inListing = *listingOrg;
    for (std::size_t seen = *sourceOrg; seen < line && ++inListing < listingLines.size();)
        if (!isByteRow(listingLines[inListing])) ++seen;
    if (inListing >= listingLines.size()) return std::nullopt;
    // A source line is its listing line without the address and byte
    // columns, which take the place of its five blanks: other files than
    // the same run's show in a line that differs.
    const std::string_view text = sourceLines[line];
    if (!listingLines[inListing].ends_with(text.substr(std::min<std::size_t>(5, text.size())))) return std::nullopt;
    return addressOfListingLine(listingLines, inListing);
}

std::string SymbolEntry::text() const {
    return addressText(address) + (kind == Kind::Name ? " name " : " ") + value;
}

SymbolEntry nameEntry(Address address, std::string_view name) {
    return {SymbolEntry::Kind::Name, address, std::string(trimmed(name))};
}

SymbolEntry markEntry(const LineAddress& line, LineMark mark) {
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

std::string withEntry(std::string_view file, const SymbolEntry& entry) {
    const std::vector<EndedLine> lines = endedLines(file);
    std::string out;
    bool replaced = false;
    for (const EndedLine& line : lines) {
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
    if (!lines.empty() && lines.back().end.empty()) out += lineEnd;
    return out + entry.text() + std::string(lineEnd);
}

std::string entryProblem(std::string_view file, const SymbolEntry& entry) {
    if (entry.kind != SymbolEntry::Kind::Name) return {};
    // The entry read last, so that a name the file gives elsewhere is
    // reported on its line.
    std::string check;
    bool replaced = false;
    for (std::string_view line : splitLines(file)) {
        if (!replaced && isReplacedBy(line, entry)) {
            replaced = true;
            continue;
        }
        (check += line) += '\n';
    }
    check += entry.text();
    const int entryLine = static_cast<int>(splitLines(check).size());
    const UserSymbols read = parseUserSymbols(check);
    for (const SymbolFileProblem& problem : read.problems)
        if (problem.line == entryLine) return problem.reason;
    // A ";" starts a comment: the file would give the address only what
    // stands before it, or no name at all.
    const auto given = read.names.find(entry.address);
    if (given == read.names.end() || given->second.text != entry.value)
        return "a name holds only letters, digits and _: " + entry.value;
    return {};
}

std::string renameProblem(std::string_view file, std::string_view listing, const SymbolEntry& entry,
                          const EquateTable* equates) {
    if (std::string problem = entryProblem(file, entry); !problem.empty()) return problem;
    if (equates && !equates->isMissing() && includeNamesElsewhere(*equates, entry.value, entry.address))
        return "the include file gives " + entry.value + " to another address";
    const Lines lines = splitLines(listing);
    const std::string key = nameKey(entry.value);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isNameInsideLine(lines[i]) && nameKey(includeLineFields(lines[i]).field[0]) == key)
            return entry.value + " is already defined in this program: " + std::string(trimmed(lines[i]));
        if (nameKey(labelOf(lines[i])) != key) continue;
        const auto named = addressOfListingLine(lines, i);
        if (named && named->address != entry.address)
            return entry.value + " already names " + addressText(named->address) + "h in this program";
    }
    return {};
}

std::string writeSymbolEntry(const std::string& path, const SymbolEntry& entry) {
    std::string previous;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        const FileRead read = readRegularFile(path, kLargestTextFile, Links::NotFollowed);
        if (read.outcome != FileRead::Outcome::Read) return "cannot read " + path + ": " + readProblem(read);
        previous = read.content;
    }
    if (std::string problem = entryProblem(previous, entry); !problem.empty()) return problem;
    try {
        OutputFiles file;
        file.add(path, withEntry(previous, entry));
        file.commit();
    } catch (const RunError& e) {
        return e.what();
    }
    return {};
}

}  // namespace kestrel
