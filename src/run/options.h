// The options of a run, as the menus and the command line set them.
#pragma once

#include "disasm/options.h"
#include "render/dialect.h"

namespace kestrel {

// The include file that names a TI-83 program's system addresses.
enum class Ti83Equates { TiAsm, Squish, None };

struct RunOptions {
    DisassemblyOptions disassembly;
    Ti83Equates ti83Equates = Ti83Equates::TiAsm;
    bool ti82Equates = true;
    bool ti83PlusEquates = true;
    bool saveUnsquished = false;  // keep a squished program's hex text (.txt)
    bool showViewer = true;       // open the viewer after a run
    // Read the program's symbol file (NAME.sym) and write it after the run.
    bool useSymbolFile = true;
    SourceSyntax syntax = SourceSyntax::Tasm;  // the assembler the source is written for
    // Where each label is used, as comments above it in the source too.
    bool sourceReferences = false;
};

}  // namespace kestrel
