/*
 * Builds the menu bar in a fixed order: File, then the option table's folders, then Help. Each
 * option item's action is recorded in MainMenus.items together with its table row and item.
 * showOptionMenu later copies the option state onto those actions, and setOptionsChangeable greys
 * them for a run.
 */
#include "main_menus.h"

#include <QActionGroup>
#include <map>

namespace kestrel::ui {

namespace {

QMenu* submenu(QWidget* parent, std::string_view caption, std::string_view name) {
    auto* menu = new QMenu(QString::fromUtf8(caption.data(), caption.size()), parent);
    const QString objectName = QString::fromUtf8(name.data(), name.size());
    menu->setObjectName(objectName);
    // The menu's own action is named after the menu with "_action" added, so its entry in the
    // parent can be found by name as well.
    menu->menuAction()->setObjectName(objectName + "_action");
    if (auto* bar = qobject_cast<QMenuBar*>(parent)) bar->addMenu(menu);
    else if (auto* owner = qobject_cast<QMenu*>(parent)) owner->addMenu(menu);
    return menu;
}

QAction* item(QMenu* menu, const char* caption, const char* name) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    return action;
}

// The option table's folders as menus, each made when its first item comes.
class OptionFolders {
public:
    OptionFolders(QMenuBar* bar) : bar_(bar) {}
    QMenu* menu(const MenuFolder* folder) {
        // operator[] inserts a null entry on the first lookup, so made is null exactly when this
        // folder has no menu yet. The parent folder's menu is made first through recursion, so a
        // nested folder lands inside it.
        auto& made = menus_[folder];
        if (!made) {
            QWidget* parent = folder->parent ? static_cast<QWidget*>(menu(folder->parent)) : bar_;
            made = submenu(parent, folder->label, folder->name);
            made->setToolTipsVisible(true);
        }
        return made;
    }

private:
    QMenuBar* bar_;
    std::map<const MenuFolder*, QMenu*> menus_;
};

void addOption(MainMenus& menus, OptionFolders& folders, const OptionRow& row) {
    QMenu* menu = folders.menu(row.menu);
    // A top-level folder's menu becomes menus.options; if several rows have top-level folders, the
    // last one wins.
    if (!row.menu->parent) menus.options = menu;
    // Only a Choice row gets a QActionGroup, which is exclusive by default, so ticking one of its
    // items unticks the others; every other row's items tick on their own.
    QActionGroup* group = row.kind == OptionKind::Choice ? new QActionGroup(menu) : nullptr;
    for (const OptionItem& option : row.items) {
        QAction* action = menu->addAction(QString::fromUtf8(option.label.data(), option.label.size()));
        action->setObjectName(QString::fromUtf8(option.name.data(), option.name.size()));
        action->setCheckable(true);
        action->setToolTip(QString::fromUtf8(option.tip.data(), option.tip.size()));
        if (group) group->addAction(action);
        // Stores pointers into the row and its item, so the option table must outlive the menus.
        menus.items.push_back({{&row, &option}, action});
    }
}

}  // namespace

MainMenus buildMainMenus(QMenuBar* bar) {
    MainMenus m;
    m.file = submenu(bar, "&File", "file");
    m.open = item(m.file, "&Open...", "openfile");
    m.open->setShortcut(QKeySequence::Open);
    m.recent = submenu(m.file, "Open Recen&t", "openrecent");
    m.outputFolder = item(m.file, "Open Output &Folder", "outputfolder");
    m.messages = item(m.file, "&Messages", "messages");
    m.messages->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    m.messages->setEnabled(false);
    m.file->addSeparator();
    m.refreshit = item(m.file, "&Refresh List", "refreshit");
    m.hiddenFolders = item(m.file, "Show &Hidden Folders", "hiddenfolders");
    m.hiddenFolders->setCheckable(true);
    m.hiddenFolders->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m.about = item(m.file, "&About", "about");
    m.exit = item(m.file, "&Exit", "exit");
    m.exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    OptionFolders folders(bar);
    for (const OptionRow& row : optionTable()) addOption(m, folders, row);

    m.helpMenu = submenu(bar, "&Help", "helpmenu");
    m.help = item(m.helpMenu, "Kestrel &Help", "help");
    m.help->setShortcut(QKeySequence(Qt::Key_F1));
    return m;
}

void showOptionMenu(const MainMenus& menus, const OptionMenu& menu) {
    for (const auto& [option, action] : menus.items) {
        // Every item's tick is set, but its enabled state only when its row names an enabledBy, so
        // the other items keep whatever setOptionsChangeable gave them.
        action->setChecked(itemTicked(menu, option));
        if (option.row->enabledBy) action->setEnabled(itemEnabled(menu, option));
    }
}

void setOptionsChangeable(const MainMenus& menus, bool changeable) {
    menus.file->menuAction()->setEnabled(changeable);
    for (QAction* entry : menus.options->actions()) {
        // Entries with no option behind them, such as separators and submenus, are greyed like the
        // rest; option items stay enabled through a run only when their row is marked duringRun.
        const auto option = std::ranges::find(menus.items, entry, &OptionAction::action);
        if (option == menus.items.end() || !option->item.row->duringRun) entry->setEnabled(changeable);
    }
}

}  // namespace kestrel::ui
