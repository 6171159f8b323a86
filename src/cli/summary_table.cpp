/*
 * Turns each input's RunResult into summary rows and prints them either as a padded terminal table
 * or as TSV. Both printers go through cells, so the nine fields keep the order of kHeadings. The
 * table escapes control characters with terminalText and adds a totals line. The TSV only flattens
 * tabs and newlines to spaces.
 */
#include "cli/summary_table.h"

#include <algorithm>
#include <array>

#include "cli/terminal_text.h"
#include "link/shells.h"

namespace kestrel {

namespace {

// The columns at indices 3 to 7 hold numbers, and the table right-aligns them.
constexpr std::array<const char*, 9> kHeadings = {"file",      "calculator", "shell",    "bytes", "code",
                                                   "data", "undecided",  "warnings", "note"};

std::array<std::string, 9> cells(const SummaryRow& row) {
    return {row.file, row.calculator, row.shell, row.bytes, row.code, row.data, row.undecided, row.warnings, row.note};
}

// A program from a group shows as "file:member". The shell column takes the shell row's status if
// there is one, otherwise "application" for a flash page, then "raw" for a raw program, otherwise
// "-".
SummaryRow programRow(const std::string& file, const ProgramTally& p) {
    SummaryRow row;
    row.file = p.member.empty() ? file : file + ":" + p.member;
    row.calculator = "TI-" + std::string(calculatorModel(p.kind.calculator).name);
    const Shell* shell = shellRow(p.kind.calculator, p.kind.shell);
    row.shell = shell ? std::string(shell->status) : p.kind.flashPage ? "application" : p.kind.raw ? "raw" : "-";
    row.bytes = std::to_string(p.bytes);
    row.code = std::to_string(p.code);
    row.data = std::to_string(p.data);
    row.undecided = std::to_string(p.undecided);
    row.warnings = std::to_string(p.warnings);
    return row;
}

// Removes leading spaces only; a message made of spaces alone becomes empty.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::vector<SummaryRow> summaryRows(const std::string& file, const RunResult& result) {
    std::vector<SummaryRow> rows;
    for (const ProgramTally& program : result.programs) rows.push_back(programRow(file, program));
    // A finished run (Done or Kept) with programs gives only their rows. A stopped or failed run,
    // or a finished one with no program, adds a row holding the file and the message as its note.
    // Each skipped item adds one more note row.
    const bool done = result.end == RunEnd::Done || result.end == RunEnd::Kept;
    if (!done || result.programs.empty()) {
        rows.push_back({.file = file, .note = trimmed(result.message)});
    }
    for (const std::string& skipped : result.skipped) rows.push_back({.file = file, .note = "skipped " + skipped});
    return rows;
}

std::string summaryTable(const std::vector<SummaryRow>& rows, std::size_t leftOut) {
    std::array<std::size_t, 9> width{};
    const auto widen = [&](const std::array<std::string, 9>& line) {
        // The last column, the note, is never measured: it is not padded, so a long note cannot
        // widen the other columns.
        for (std::size_t i = 0; i + 1 < line.size(); ++i) width[i] = std::max(width[i], line[i].size());
    };
    std::array<std::string, 9> heading;
    std::ranges::copy(kHeadings, heading.begin());
    widen(heading);
    // The terminal is shown no control character of a file's name.
    std::vector<std::array<std::string, 9>> lines;
    for (const SummaryRow& row : rows) {
        lines.push_back(cells(row));
        for (std::string& cell : lines.back()) cell = terminalText(cell);
        widen(lines.back());
    }
    std::size_t programs = 0, refused = 0;
    std::string text;
    const auto add = [&](const std::array<std::string, 9>& line) {
        std::string out;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // Numbers to the right, words to the left.
            const std::size_t pad = i + 1 < line.size() ? width[i] - line[i].size() : 0;
            out += i >= 3 && i <= 7 ? std::string(pad, ' ') + line[i] : line[i] + std::string(pad, ' ');
            if (i + 1 < line.size()) out += "  ";
        }
        // Trailing spaces are cut, so a row with an empty note ends at its last filled cell.
        text += out.substr(0, out.find_last_not_of(' ') + 1) + '\n';
    };
    add(heading);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        add(lines[i]);
        (rows[i].bytes.empty() ? refused : programs) += 1;
    }
    text += std::to_string(programs) + " programs disassembled, " + std::to_string(refused) +
            " files or variables not taken (the note says why)";
    if (leftOut > 0) text += ", " + std::to_string(leftOut) + " other files left out: no calculator file";
    return text + '\n';
}

// Writes the cells as they are, with no terminal escaping, padding or totals line. Only the tab
// and newline characters inside a cell become spaces, so each row stays on one line.
std::string summaryTsv(const std::vector<SummaryRow>& rows) {
    std::string text;
    const auto add = [&](const auto& line) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            std::string cell = line[i];
            std::ranges::replace(cell, '\t', ' ');
            std::ranges::replace(cell, '\n', ' ');
            text += (i > 0 ? "\t" : "") + cell;
        }
        text += '\n';
    };
    add(kHeadings);
    for (const SummaryRow& row : rows) add(cells(row));
    return text;
}

}  // namespace kestrel
