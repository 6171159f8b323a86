// Selecting a file: what it is, the origin its kind asks for, and the names
// proposed for its outputs. The window, the command line, the tests and the
// fuzz target all select through here.
#pragma once

#include <optional>
#include <string>

#include "base/files.h"
#include "link/flash_application.h"
#include "link/link_file.h"

namespace kestrel {

struct OutputNames {
    std::string listing;     // NAME.lst
    std::string source;      // NAME.z80
    std::string unsquished;  // NAME.txt
};

// The input's name up to its first dot, with .lst, .z80 and .txt.
OutputNames proposeOutputNames(const std::string& inputName);

struct SelectedFile {
    std::optional<ProgramKind> kind;  // nothing: no calculator program
    std::string status;               // "TI-83 Program      ION File", or empty
};

// Reads the file once (nothing of one that is no regular file or is larger
// than a link file can be) and tells what it is, or why it cannot be read.
SelectedFile selectFile(const std::string& path, const std::string& name);

// Reads an input: a link file or raw binary as large as a program can be,
// a Flash application (told by its signature, to say what it is) larger.
FileRead readInput(const std::string& path);

// Why the file named `name` gave no bytes: "Cannot read NAME: REASON",
// "Not a regular file: NAME is a FIFO", "Too large for a calculator
// program: NAME holds N bytes".
std::string unreadableText(const FileRead& read, const std::string& name);

// What the status line says of a Flash application: "TI-83+ Flash
// application PokeMono, 2 pages", or why it cannot be read.
std::string flashFileText(const FlashFile& app);

// The kind's origin when it asks for one, else the origin text given.
std::string originFor(const ProgramKind& kind, const std::string& typed);

}  // namespace kestrel
