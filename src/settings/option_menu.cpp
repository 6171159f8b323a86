#include "settings/option_menu.h"

namespace kestrel {

namespace {

Flag inverted(Flag f) { return static_cast<Flag>(~f); }
Flag fromTick(bool tick) { return tick ? kOn : kOff; }

void printDataAs(std::int16_t type, State& state, OptionMenu& menu) {
    state.DataType = type;
    menu.dataash = type == 1;
    menu.dataasd = type == 2;
    menu.dataasb = type == 3;
}

// A choice of two items: clicking the ticked one does nothing.
void choose(bool& chosen, bool& other, Flag& flag, Flag value) {
    if (chosen) return;
    chosen = true;
    other = false;
    flag = value;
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
        case MenuCommand::noequates82: return "noequates82";
        case MenuCommand::useti82: return "useti82";
        case MenuCommand::noequates: return "noequates";
        case MenuCommand::useti: return "useti";
        case MenuCommand::usesquish: return "usesquish";
        case MenuCommand::noequates83p: return "noequates83p";
        case MenuCommand::useti83p: return "useti83p";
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
        case MenuCommand::noequates82: return menu.noequates82;
        case MenuCommand::useti82: return menu.useti82;
        case MenuCommand::noequates: return menu.noequates;
        case MenuCommand::useti: return menu.useti;
        case MenuCommand::usesquish: return menu.usesquish;
        case MenuCommand::noequates83p: return menu.noequates83p;
        case MenuCommand::useti83p: return menu.useti83p;
    }
    return menu.high;
}

void runMenuCommand(MenuCommand command, State& state, OptionMenu& menu) {
    switch (command) {
        case MenuCommand::high:
            menu.high = !menu.high;
            state.HighSpeed = inverted(state.HighSpeed);
            state.YieldCount = 0;
            break;
        case MenuCommand::save:
            menu.save = !menu.save;
            state.Save = menu.save;
            menu.text4Enabled = !menu.text4Enabled;
            break;
        case MenuCommand::view:
            menu.view = !menu.view;
            state.View = inverted(state.View);
            break;
        case MenuCommand::finddb:
            menu.finddb = !menu.finddb;
            state.FindDb = inverted(state.FindDb);
            menu.findstringsEnabled = menu.finddb;
            break;
        case MenuCommand::findstrings:
            menu.findstrings = !menu.findstrings;
            state.FindStrings = inverted(state.FindStrings);
            break;
        case MenuCommand::dataash: printDataAs(1, state, menu); break;
        case MenuCommand::dataasd: printDataAs(2, state, menu); break;
        case MenuCommand::dataasb: printDataAs(3, state, menu); break;
        case MenuCommand::labs:
            menu.labs = !menu.labs;
            state.Labels = fromTick(menu.labs);
            break;
        case MenuCommand::syscalls:
            menu.syscalls = !menu.syscalls;
            state.SysCalls = fromTick(menu.syscalls);
            break;
        case MenuCommand::noequates82:
            choose(menu.noequates82, menu.useti82, state.Equates82, kOff);
            break;
        case MenuCommand::useti82:
            choose(menu.useti82, menu.noequates82, state.Equates82, kOn);
            break;
        case MenuCommand::noequates:
            // A switch rather than a choice: the table items keep their ticks
            // and UseTIASM its value while they are greyed.
            menu.noequates = !menu.noequates;
            state.Equates = inverted(state.Equates);
            menu.equateTablesEnabled = !menu.equateTablesEnabled;
            break;
        case MenuCommand::useti:
            if (menu.useti) break;
            menu.useti = true;
            menu.usesquish = false;
            state.UseTIASM = 1;
            break;
        case MenuCommand::usesquish:
            if (menu.usesquish) break;
            menu.usesquish = true;
            menu.useti = false;
            state.UseTIASM = 0;
            break;
        case MenuCommand::noequates83p:
            choose(menu.noequates83p, menu.useti83p, state.Equates83p, kOff);
            break;
        case MenuCommand::useti83p:
            choose(menu.useti83p, menu.noequates83p, state.Equates83p, kOn);
            break;
    }
}

}  // namespace kestrel
