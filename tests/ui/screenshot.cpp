// Opens the main window on a squished sample program, runs it, and saves
// pictures of the main window (as designed and made larger), its Options
// menu and the viewer as the display shows them. Run it under an X server
// (tools/screenshot.sh).
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <cstdio>

#include "application.h"
#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel::ui;

namespace {

void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(25);
    }
}

bool save(QWidget* window, const QString& file) {
    settle();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window->winId());
    const bool ok = shot.save(file);
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "could not write", qPrintable(file),
                shot.width(), shot.height());
    return ok;
}

// A squished program: a routine that clears a buffer, a message and a table.
std::string sample() {
    return kestrel::test::bytes(
        "21 5A 93 06 40 AF 77 23 10 FC"   // ld hl,msg / ld b,64 / xor a / loop: ld (hl),a ...
        "CD 1A 93 3E 05 32 4B 93 C9"      // call sub / ld a,5 / ld (temp),a / ret
        "21 24 93 CD 2B 93 C9"            // sub: ld hl,text / call show / ret
        "48 65 6C 6C 6F 2C 20 4B 65 73 74 72 65 6C 00"
        "7E B7 C8 23 18 FA"
        "01 02 04 08 10 20 40 80");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kestrel::ui::setUpApplication();
    const QString out = argc > 1 ? argv[1] : ".";
    QDir().mkpath(out);

    test::WindowFixture f;
    f.dir.write("sample.83p", kestrel::test::linkFile("83", sample()));
    MainWindow& window = f.open();
    window.show();
    f.select("sample.83p");
    f.child<QPushButton>("Command1")->click();  // opens the viewer on the source
    for (int i = 0; i < 60; ++i) settle();  // Exit comes back after a second

    // The viewer opens beside the window where the screen has room; put
    // them in the same places on any screen, neither hiding the other.
    window.move(20, 20);
    window.viewer().move(20, window.frameGeometry().bottom() + 40);
    bool ok = save(&window, out + "/main-window.png");
    ok = save(&window.viewer(), out + "/viewer.png") && ok;

    // Made larger, with a status too long for its line.
    window.resize(window.size() + QSize(300, 120));
    window.viewer().move(20, window.frameGeometry().bottom() + 160);
    window.setStatus("  Include file ti83asm.inc not found in /usr/local/share/kestrel: no equates for this program");
    ok = save(&window, out + "/main-window-larger.png") && ok;
    window.resize(window.minimumSize());

    // The Options menu with its Data submenu open.
    window.activateWindow();
    QMenu* options = f.menu("options");
    options->popup(window.mapToGlobal(window.menuBar()->actionGeometry(options->menuAction()).bottomLeft()));
    settle();
    QMenu* data = f.menu("datamenu");
    options->setActiveAction(data->menuAction());
    data->popup(options->mapToGlobal(options->actionGeometry(data->menuAction()).topRight()));
    settle();
    ok = save(options, out + "/options-menu.png") && ok;
    ok = save(data, out + "/data-menu.png") && ok;
    return ok ? 0 : 1;
}
