// The main window's menu bar: File, Options and Help with their nested
// items, named as the rest of the program refers to them. The Options menu
// is made from the option table: a switch is a ticked item, a choice a
// group of radio items; each item has its option's description as tooltip.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "settings/option_menu.h"

namespace kestrel::ui {

// An option item and its action in the menus.
struct OptionAction {
    OptionMenuItem item;
    QAction* action;
};

struct MainMenus {
    QMenu* file = nullptr;
    QAction* open = nullptr;
    QMenu* recent = nullptr;  // filled by the window
    QAction* outputFolder = nullptr;
    QAction* messages = nullptr;  // the last run's warnings
    QAction* refreshit = nullptr;
    QAction* hiddenFolders = nullptr;  // ticked: the browser lists hidden folders
    QAction* about = nullptr;
    QAction* exit = nullptr;
    QMenu* options = nullptr;
    std::vector<OptionAction> items;  // the option items, in the order of the menus
    QMenu* helpMenu = nullptr;
    QAction* help = nullptr;
};

MainMenus buildMainMenus(QMenuBar* bar);

// Puts the ticks and the option-governed enabled states on the items.
void showOptionMenu(const MainMenus& menus, const OptionMenu& menu);

// Greys, or gives back, the Options menu's entries whose options a run
// must not see change; the File menu with them.
void setOptionsChangeable(const MainMenus& menus, bool changeable);

}  // namespace kestrel::ui
