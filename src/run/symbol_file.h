// The symbol file of a run (NAME.sym beside the program, or the one the
// request names): read before the disassembly, written with the outputs.
#pragma once

#include <string>
#include <vector>

#include "disasm/user_symbols.h"
#include "run/start_command.h"

namespace kestrel {

struct SymbolFile {
    std::string path;      // empty: the run has no symbol file
    std::string previous;  // its text before the run; "" when there was none
    bool writable = false;  // the run may write it: it was read or is new, and is not to be kept
    UserSymbols entries;
    std::vector<std::string> notes;  // status lines: bad lines, a file that could not be read
};

// Reads the request's symbol file when the options use one. A file that
// cannot be read is neither used nor written.
SymbolFile readSymbolFile(const RunRequest& request);

// Fits the entries to the program; the notes name every line that could
// not be used as it is, in the file's order.
void fitToProgram(SymbolFile& file, Address origin, std::size_t size, const EquateTable* equates);

}  // namespace kestrel
