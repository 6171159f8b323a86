// The main window's menu bar: File, Options and Help with their nested
// items, named as the rest of the program refers to them. Each option item
// has its option's description as tooltip.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <map>

#include "settings/option_menu.h"

namespace kestrel::ui {

struct MainMenus {
    QMenu* file = nullptr;
    QAction* open = nullptr;
    QMenu* recent = nullptr;  // filled by the window
    QAction* outputFolder = nullptr;
    QAction* refreshit = nullptr;
    QAction* about = nullptr;
    QAction* exit = nullptr;
    QMenu* options = nullptr;
    QMenu* datamenu = nullptr;
    QMenu* sourcesyntax = nullptr;
    QMenu* printdata = nullptr;
    QMenu* daequates = nullptr;
    QMenu* da82 = nullptr;
    QMenu* da83 = nullptr;
    QMenu* da83p = nullptr;
    std::map<MenuCommand, QAction*> items;  // the option items
    QMenu* helpMenu = nullptr;
    QAction* help = nullptr;
};

MainMenus buildMainMenus(QMenuBar* bar);

// Puts the ticks and the option-governed enabled states on the items.
void showOptionMenu(const MainMenus& menus, const OptionMenu& menu);

}  // namespace kestrel::ui
