// The symbol file of a run (NAME.sym beside the source, or the one the
// request names): read before the disassembly, written with the outputs as
// a side file, whose failure is a warning and never the run's.
#pragma once

#include <string>
#include <vector>

#include "base/files.h"
#include "disasm/user_symbols.h"
#include "run/start_command.h"

namespace kestrel {

struct SymbolFile {
    std::string path;      // empty: the run has no symbol file
    std::string previous;  // its text before the run; "" when there was none
    bool wasFile = false;  // a regular file was read (not a new file, nor a link replaced)
    bool writable = false;  // the run may write it: it was read or is new, and is not to be kept
    UserSymbols entries;
    std::vector<std::string> notes;  // status lines: bad lines, a file that could not be read
};

// Reads the request's symbol file when the options use one. A file that
// cannot be read is neither used nor written; a link at its name is not
// read (a note says so) and is replaced by the new file.
SymbolFile readSymbolFile(const RunRequest& request);

// Fits the entries to the program; the notes name every line that could
// not be used as it is, in the file's order.
void fitToProgram(SymbolFile& file, Address origin, std::size_t size, const EquateTable* equates);

// Adds the file's new text to the outputs, unless it is what the file holds
// or the file is not to be written. A text the next run could not read (too
// large) is not written: the status line returned says so ("" otherwise).
// The file is read again when the outputs are put in place and kept when it
// changed since the run read it.
std::string addWriteBack(const SymbolFile& file, std::string text, OutputFiles& outputs);

}  // namespace kestrel
