#include "application.h"

#include <QApplication>
#include <QIcon>

#include "kestrel_version.h"

namespace kestrel::ui {

void setUpApplication() {
    QApplication::setApplicationName("kestrel");
    QApplication::setApplicationVersion(KESTREL_VERSION);
    QApplication::setDesktopFileName("kestrel");
    QApplication::setWindowIcon(QIcon(":/kestrel.png"));
    // The program ends through its own Exit commands, never by a last window
    // closing (the About window hides the main window).
    QApplication::setQuitOnLastWindowClosed(false);
}

}  // namespace kestrel::ui
