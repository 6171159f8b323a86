// Kestrel's desktop program: one main window, one instance at a time.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <cstdio>
#include <cstdlib>

#include "main_window.h"
#include "run/data_dir.h"
#include "settings/settings_file.h"
#include "single_instance.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kestrel");
    QApplication::setApplicationDisplayName("Kestrel");
    QApplication::setApplicationVersion(KESTREL_VERSION);
    QApplication::setDesktopFileName("kestrel");
    QApplication::setWindowIcon(QIcon(":/kestrel.png"));
    // The program ends through its own Exit commands, never by a last window
    // closing (the About window hides the main window).
    QApplication::setQuitOnLastWindowClosed(false);

    kestrel::ui::SingleInstance instance;
    if (!instance.claim()) return 0;

    kestrel::ui::WindowSetup setup;
    setup.settingsFile = kestrel::settingsFilePath();
    setup.startFolder = QDir::currentPath();
    setup.tableDir = kestrel::findTableDir(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    // Exit may come from inside a run, deep in its stages: end right there.
    setup.endProgram = [&] {
        instance.release();
        std::fflush(nullptr);
        std::_Exit(0);
    };

    kestrel::ui::MainWindow window(std::move(setup));
    window.show();
    return QApplication::exec();
}
