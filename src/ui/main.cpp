// Kestrel's desktop program: one main window, one copy at a time.
// `kestrel FILE` opens with the file selected; a second start brings the
// running copy to the front with its file.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

#include "application.h"
#include "main_window.h"
#include "run/data_dir.h"
#include "settings/settings_file.h"
#include "single_instance.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kestrel::ui::setUpApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription("Turns TI-82, TI-83 and TI-83 Plus programs back into TASM source.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("file", "A program to open with, selected in the file list.", "[FILE]");
    parser.process(app);
    const QString file = parser.positionalArguments().value(0);
    const QString path = file.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(file));

    kestrel::ui::SingleInstance instance;
    if (!instance.claim()) {
        if (instance.passOn(path)) return 0;
        std::fputs("kestrel: a copy is running but does not answer\n", stderr);
        return 1;
    }

    kestrel::ui::WindowSetup setup;
    setup.settingsFile = kestrel::settingsFilePath();
    setup.startFolder = QDir::currentPath();
    setup.openFile = path;
    setup.tableDir = kestrel::findTableDir(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    // The README lies in the data folder, built or installed.
    setup.helpFile = QFile::decodeName((setup.tableDir + "README.md").c_str());
    // The event loop ends; a run still under way is stopped with the window.
    setup.endProgram = [&] {
        instance.release();
        QCoreApplication::quit();
    };

    kestrel::ui::MainWindow window(std::move(setup));
    QObject::connect(&instance, &kestrel::ui::SingleInstance::openRequested, &window,
                     &kestrel::ui::MainWindow::bringToFront);
    window.show();
    return QApplication::exec();
}
