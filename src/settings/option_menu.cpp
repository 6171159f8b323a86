#include "settings/option_menu.h"

namespace kestrel {

namespace {

void printDataAs(OptionMenu& menu, MenuCommand chosen) {
    menu.plainDigits = false;
    menu.dataash = chosen == MenuCommand::dataash;
    menu.dataasd = chosen == MenuCommand::dataasd;
    menu.dataasb = chosen == MenuCommand::dataasb;
}

// A choice of two items: the clicked one is ticked, the other not (a
// click on the ticked one changes nothing).
void choose(bool& chosen, bool& other) {
    chosen = true;
    other = false;
}

DataFormat dataFormatOf(const OptionMenu& menu) {
    if (menu.plainDigits) return DataFormat::Digits;
    if (menu.dataasd) return DataFormat::Decimal;
    if (menu.dataasb) return DataFormat::Binary;
    return DataFormat::Hex;
}

}  // namespace

std::string_view menuCommandName(MenuCommand command) {
    switch (command) {
        case MenuCommand::high: return "high";
        case MenuCommand::save: return "save";
        case MenuCommand::view: return "view";
        case MenuCommand::finddb: return "finddb";
        case MenuCommand::findstrings: return "findstrings";
        case MenuCommand::dataash: return "dataash";
        case MenuCommand::dataasd: return "dataasd";
        case MenuCommand::dataasb: return "dataasb";
        case MenuCommand::labs: return "labs";
        case MenuCommand::syscalls: return "syscalls";
        case MenuCommand::trace: return "trace";
        case MenuCommand::symfile: return "symfile";
        case MenuCommand::noequates82: return "noequates82";
        case MenuCommand::useti82: return "useti82";
        case MenuCommand::noequates: return "noequates";
        case MenuCommand::useti: return "useti";
        case MenuCommand::usesquish: return "usesquish";
        case MenuCommand::noequates83p: return "noequates83p";
        case MenuCommand::useti83p: return "useti83p";
        case MenuCommand::syntaxtasm: return "syntaxtasm";
        case MenuCommand::syntaxspasm: return "syntaxspasm";
    }
    return {};
}

std::string_view menuCommandTip(MenuCommand command) {
    switch (command) {
        case MenuCommand::high: return "Kept as the settings have it: a run goes on beside the window and is as fast either way";
        case MenuCommand::save: return "Keep the hexadecimal text of a squished program in its own file";
        case MenuCommand::view: return "Open the finished source in the viewer";
        case MenuCommand::finddb: return "Look for data areas among the code (one more pass)";
        case MenuCommand::findstrings: return "Write data that reads as text as strings";
        case MenuCommand::dataash: return "Write data bytes in hexadecimal (0FFh)";
        case MenuCommand::dataasd: return "Write data bytes in decimal (255)";
        case MenuCommand::dataasb: return "Write data bytes in binary (11111111b)";
        case MenuCommand::labs: return "Name the addresses the program jumps to and reads (Label1, Str1)";
        case MenuCommand::syscalls:
            return "Write the word after a system call (rst 28h, call 50h, CrASH call 8D74h) as a named .dw";
        case MenuCommand::trace: return "Follow the program's paths from its entry points and write every byte they reach as code";
        case MenuCommand::symfile: return "Read and write the program's symbol file (NAME.sym): your own names, comments and ranges";
        case MenuCommand::noequates82: return "No system names for TI-82 programs";
        case MenuCommand::useti82: return "Name TI-82 system addresses from 82.inc (oshell.inc for OShell programs)";
        case MenuCommand::noequates: return "No system names for TI-83 programs";
        case MenuCommand::useti: return "Name TI-83 system addresses from ti83asm.inc";
        case MenuCommand::usesquish: return "Name TI-83 system addresses from squish.inc";
        case MenuCommand::noequates83p: return "No system names for TI-83 Plus programs";
        case MenuCommand::useti83p: return "Name TI-83 Plus system addresses from ti83plus.inc";
        case MenuCommand::syntaxtasm: return "Write the source for TASM";
        case MenuCommand::syntaxspasm:
            return "Write the source for spasm-ng: bcall() lines, and a TI-83 Plus program's calculator file header";
    }
    return {};
}

bool menuTick(const OptionMenu& menu, MenuCommand command) {
    switch (command) {
        case MenuCommand::high: return menu.high;
        case MenuCommand::save: return menu.save;
        case MenuCommand::view: return menu.view;
        case MenuCommand::finddb: return menu.finddb;
        case MenuCommand::findstrings: return menu.findstrings;
        case MenuCommand::dataash: return menu.dataash;
        case MenuCommand::dataasd: return menu.dataasd;
        case MenuCommand::dataasb: return menu.dataasb;
        case MenuCommand::labs: return menu.labs;
        case MenuCommand::syscalls: return menu.syscalls;
        case MenuCommand::trace: return menu.trace;
        case MenuCommand::symfile: return menu.symfile;
        case MenuCommand::noequates82: return menu.noequates82;
        case MenuCommand::useti82: return menu.useti82;
        case MenuCommand::noequates: return menu.noequates;
        case MenuCommand::useti: return menu.useti;
        case MenuCommand::usesquish: return menu.usesquish;
        case MenuCommand::noequates83p: return menu.noequates83p;
        case MenuCommand::useti83p: return menu.useti83p;
        case MenuCommand::syntaxtasm: return menu.syntaxtasm;
        case MenuCommand::syntaxspasm: return menu.syntaxspasm;
    }
    return menu.high;
}

void runMenuCommand(MenuCommand command, OptionMenu& menu) {
    switch (command) {
        case MenuCommand::high: menu.high = !menu.high; break;
        case MenuCommand::save:
            menu.save = !menu.save;
            menu.unsquishedNameEnabled = !menu.unsquishedNameEnabled;
            break;
        case MenuCommand::view: menu.view = !menu.view; break;
        case MenuCommand::finddb:
            menu.finddb = !menu.finddb;
            menu.findstringsEnabled = menu.finddb;
            break;
        case MenuCommand::findstrings: menu.findstrings = !menu.findstrings; break;
        case MenuCommand::dataash:
        case MenuCommand::dataasd:
        case MenuCommand::dataasb: printDataAs(menu, command); break;
        case MenuCommand::labs: menu.labs = !menu.labs; break;
        case MenuCommand::syscalls: menu.syscalls = !menu.syscalls; break;
        case MenuCommand::trace: menu.trace = !menu.trace; break;
        case MenuCommand::symfile: menu.symfile = !menu.symfile; break;
        case MenuCommand::noequates82: choose(menu.noequates82, menu.useti82); break;
        case MenuCommand::useti82: choose(menu.useti82, menu.noequates82); break;
        case MenuCommand::noequates:
            // A switch rather than a choice: the table items keep their ticks
            // while they are greyed.
            menu.noequates = !menu.noequates;
            menu.equateTablesEnabled = !menu.equateTablesEnabled;
            break;
        case MenuCommand::useti: choose(menu.useti, menu.usesquish); break;
        case MenuCommand::usesquish: choose(menu.usesquish, menu.useti); break;
        case MenuCommand::noequates83p: choose(menu.noequates83p, menu.useti83p); break;
        case MenuCommand::useti83p: choose(menu.useti83p, menu.noequates83p); break;
        case MenuCommand::syntaxtasm: choose(menu.syntaxtasm, menu.syntaxspasm); break;
        case MenuCommand::syntaxspasm: choose(menu.syntaxspasm, menu.syntaxtasm); break;
    }
}

RunOptions runOptionsOf(const OptionMenu& menu) {
    RunOptions options;
    options.disassembly.findData = menu.finddb;
    options.disassembly.findStrings = menu.findstrings;
    options.disassembly.labels = menu.labs;
    options.disassembly.systemCalls = menu.syscalls;
    options.disassembly.traceCode = menu.trace;
    options.disassembly.dataFormat = dataFormatOf(menu);
    if (menu.noequates) options.ti83Equates = Ti83Equates::None;
    else options.ti83Equates = menu.useti ? Ti83Equates::TiAsm : Ti83Equates::Squish;
    options.ti82Equates = menu.useti82;
    options.ti83PlusEquates = menu.useti83p;
    options.saveUnsquished = menu.save;
    options.highSpeed = menu.high;
    options.showViewer = menu.view;
    options.useSymbolFile = menu.symfile;
    options.syntax = menu.syntaxspasm ? SourceSyntax::Spasm : SourceSyntax::Tasm;
    return options;
}

}  // namespace kestrel
