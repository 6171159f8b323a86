// The ticks of the Options menu and the enabled states that the options
// govern, with the effect of each menu command. The ticks are the options:
// runOptionsOf reads a run's typed options from them.
#pragma once

#include <string_view>

#include "run/options.h"

namespace kestrel {

struct OptionMenu {
    // Ticks, as the menus are designed (the first start without settings).
    bool high = false;
    bool save = false;
    bool view = true;
    bool finddb = true;
    bool findstrings = true;
    bool dataash = true;
    bool dataasd = false;
    bool dataasb = false;
    bool labs = true;
    bool syscalls = true;
    bool trace = true;
    bool symfile = true;
    bool noequates82 = false;
    bool useti82 = true;
    bool noequates = false;
    bool useti = true;
    bool usesquish = false;
    bool noequates83p = false;
    bool useti83p = true;
    bool syntaxtasm = true;  // Source Syntax: TASM, or spasm-ng
    bool syntaxspasm = false;

    // A stored DataType other than 1, 2 and 3 chooses no Data item: Hex
    // keeps its designed tick, yet bytes are written as two plain digits
    // until one of the three is chosen.
    bool plainDigits = false;

    // Enabled states that follow the options.
    bool findstringsEnabled = true;   // only while Find Data is ticked
    bool equateTablesEnabled = true;  // useti and usesquish, greyed by noequates
    bool unsquishedNameEnabled = false;  // the unsquished-file name box
};

// The menu items that change options, named as the window names them.
enum class MenuCommand {
    high, save, view, finddb, findstrings, dataash, dataasd, dataasb, labs, syscalls, trace, symfile,
    noequates82, useti82, noequates, useti, usesquish, noequates83p, useti83p, syntaxtasm, syntaxspasm,
};

inline constexpr MenuCommand kMenuCommands[] = {
    MenuCommand::high,        MenuCommand::save,        MenuCommand::view,
    MenuCommand::finddb,      MenuCommand::findstrings, MenuCommand::dataash,
    MenuCommand::dataasd,     MenuCommand::dataasb,     MenuCommand::labs,
    MenuCommand::syscalls,    MenuCommand::trace,       MenuCommand::symfile,
    MenuCommand::noequates82, MenuCommand::useti82,     MenuCommand::noequates,
    MenuCommand::useti,       MenuCommand::usesquish,   MenuCommand::noequates83p,
    MenuCommand::useti83p,    MenuCommand::syntaxtasm,  MenuCommand::syntaxspasm,
};

std::string_view menuCommandName(MenuCommand command);

// What the item's option does, in a sentence: the item's tooltip.
std::string_view menuCommandTip(MenuCommand command);

// The tick that belongs to the command's item.
bool menuTick(const OptionMenu& menu, MenuCommand command);

// What a click on the item does to the ticks and the enabled states.
void runMenuCommand(MenuCommand command, OptionMenu& menu);

// The options the ticks stand for. TI-83 None wins over the table items,
// which keep their ticks while it is on.
RunOptions runOptionsOf(const OptionMenu& menu);

}  // namespace kestrel
