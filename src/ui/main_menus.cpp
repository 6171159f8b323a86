#include "main_menus.h"

namespace kestrel::ui {

namespace {

QMenu* submenu(QWidget* parent, const char* caption, const char* name) {
    auto* menu = new QMenu(QString::fromUtf8(caption), parent);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(QString(name) + "_action");
    if (auto* bar = qobject_cast<QMenuBar*>(parent)) bar->addMenu(menu);
    else if (auto* owner = qobject_cast<QMenu*>(parent)) owner->addMenu(menu);
    return menu;
}

QAction* item(QMenu* menu, const char* caption, const char* name) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    return action;
}

void option(MainMenus& menus, QMenu* menu, const char* caption, MenuCommand command) {
    QAction* action = item(menu, caption, std::string(menuCommandName(command)).c_str());
    action->setCheckable(true);
    action->setToolTip(QString::fromUtf8(menuCommandTip(command)));
    menu->setToolTipsVisible(true);
    menus.items[command] = action;
}

}  // namespace

MainMenus buildMainMenus(QMenuBar* bar) {
    MainMenus m;
    m.file = submenu(bar, "&File", "file");
    m.open = item(m.file, "&Open...", "openfile");
    m.open->setShortcut(QKeySequence::Open);
    m.recent = submenu(m.file, "Open Recen&t", "openrecent");
    m.outputFolder = item(m.file, "Open Output &Folder", "outputfolder");
    m.file->addSeparator();
    m.refreshit = item(m.file, "&Refresh List", "refreshit");
    m.about = item(m.file, "&About", "about");
    m.exit = item(m.file, "&Exit", "exit");
    m.exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    m.options = submenu(bar, "&Options", "options");
    option(m, m.options, "&High Speed", MenuCommand::high);
    option(m, m.options, "&Save Unsquished File", MenuCommand::save);
    option(m, m.options, "&View in Viewer", MenuCommand::view);
    m.datamenu = submenu(m.options, "&Data", "datamenu");
    option(m, m.datamenu, "Find &Data", MenuCommand::finddb);
    option(m, m.datamenu, "Find &Strings", MenuCommand::findstrings);
    m.printdata = submenu(m.datamenu, "&Print Data as", "printdata");
    option(m, m.printdata, "&Hex", MenuCommand::dataash);
    option(m, m.printdata, "&Decimal", MenuCommand::dataasd);
    option(m, m.printdata, "&Binary", MenuCommand::dataasb);
    option(m, m.options, "Use &Labels", MenuCommand::labs);
    option(m, m.options, "&Name System Calls", MenuCommand::syscalls);
    option(m, m.options, "&Trace Code", MenuCommand::trace);
    option(m, m.options, "&Use Symbol File", MenuCommand::symfile);
    m.daequates = submenu(m.options, "&Equates", "daequates");
    m.da82 = submenu(m.daequates, "8&2", "da82");
    option(m, m.da82, "&None", MenuCommand::noequates82);
    option(m, m.da82, "Use &Equates", MenuCommand::useti82);
    m.da83 = submenu(m.daequates, "8&3", "da83");
    option(m, m.da83, "&None", MenuCommand::noequates);
    option(m, m.da83, "Use \"&ti83asm.inc\"", MenuCommand::useti);
    option(m, m.da83, "Use \"&squish.inc\"", MenuCommand::usesquish);
    m.da83p = submenu(m.daequates, "&83+", "da83p");
    option(m, m.da83p, "&None", MenuCommand::noequates83p);
    option(m, m.da83p, "Use &Equates", MenuCommand::useti83p);
    m.sourcesyntax = submenu(m.options, "S&ource Syntax", "sourcesyntax");
    option(m, m.sourcesyntax, "&TASM", MenuCommand::syntaxtasm);
    option(m, m.sourcesyntax, "&spasm-ng", MenuCommand::syntaxspasm);

    m.helpMenu = submenu(bar, "&Help", "helpmenu");
    m.help = item(m.helpMenu, "Kestrel &Help", "help");
    m.help->setShortcut(QKeySequence(Qt::Key_F1));
    return m;
}

void showOptionMenu(const MainMenus& menus, const OptionMenu& menu) {
    for (const auto& [command, action] : menus.items) action->setChecked(menuTick(menu, command));
    menus.items.at(MenuCommand::findstrings)->setEnabled(menu.findstringsEnabled);
    menus.items.at(MenuCommand::useti)->setEnabled(menu.equateTablesEnabled);
    menus.items.at(MenuCommand::usesquish)->setEnabled(menu.equateTablesEnabled);
}

}  // namespace kestrel::ui
