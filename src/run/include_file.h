// The include file a run takes its equates from, and what a run says when
// it has to go on without it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "disasm/equate_table.h"
#include "link/link_file.h"
#include "run/options.h"

namespace kestrel {

struct IncludeFile {
    std::string name;                    // "": the options turn equates off
    std::optional<EquateTable> equates;  // what the run names addresses with
    // "", or why the file gives no equates: "not found", or "unreadable:"
    // and the reason.
    std::string problem;

    // The text the finished run's status ends with: "" when the file was
    // used, else " (no equates: NAME not found)" and the like.
    std::string doneNote() const;
};

// The include file for the program's calculator and shell, or "" when the
// options turn its equates off.
std::string includeFileFor(const ProgramKind& kind, const RunOptions& options);

// Reads the include file from the data folder and checks it. A missing file
// gives a missing table, whose first use the disassembly reports; an empty,
// cut or garbled one gives no table at all (problem says why), as equates
// half read would name some addresses and not others.
IncludeFile loadIncludeFile(const std::string& dataDir, const std::string& fileName);

// "", or why the text is no include file: it is empty or defines no name,
// holds bytes that no text has, or ends in a line cut short (a file cut
// inside a decimal-looking number, or right after a line end, is not seen).
std::string includeTextProblem(std::string_view text);
// The same, for a text whose lines (splitLines) the caller has already.
std::string includeTextProblem(std::string_view text, std::span<const std::string_view> lines);

}  // namespace kestrel
