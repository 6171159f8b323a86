// Opens the main window on a squished sample program, runs it, and saves
// pictures of the main window (as designed and made larger), its Options
// menu, the viewer with the references of a routine, and a sprite shown as
// a picture in its window and in the viewer's Picture panel, as the
// display shows them. Run it under an X server
// (tools/screenshot.sh).
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBlock>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "application.h"
#include "file_safety.h"
#include "picture_window.h"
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

// A squished program at 9327h: it clears a screen buffer, shows a message
// through a routine of its own, keeps a byte, and ends on a sprite; in a
// sound link file (a damaged one would open the messages).
std::string sample() {
    return kestrel::test::bytes(
        "21 29 8E 06 40 AF 77 23 10 FC"  // ld hl,plotSScreen / ld b,64 / xor a / clear: ld (hl),a / inc hl / djnz clear
        "CD 3A 93 3E 05 32 56 93 C9"     // call message / ld a,5 / ld (kept),a / ret
        "21 41 93 CD 50 93 C9"           // message: ld hl,text / call show / ret
        "48 65 6C 6C 6F 2C 20 4B 65 73 74 72 65 6C 00"  // text: "Hello, Kestrel",0
        "7E B7 C8 23 18 FA"              // show: ld a,(hl) / or a / ret z / inc hl / jr show
        "00"                             // kept
        "3C 42 A5 81 A5 99 42 3C");      // a face, 8 pixels wide
}

// Puts the view's cursor at the start of the text's first line holding
// the text; false when none does.
bool putCursorOn(QPlainTextEdit* view, const QString& text) {
    const QTextCursor found = view->document()->find(text);
    if (found.isNull()) return false;
    view->setTextCursor(QTextCursor(found.block()));
    view->centerCursor();
    return true;
}

// Chooses the named item of the view's context menu on the cursor's line.
void chooseFromLineMenu(QPlainTextEdit* view, const char* item) {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        menu->setActiveAction(menu->findChild<QAction*>(item));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start(10);
    const QPoint at = view->cursorRect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &click);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kestrel::ui::setUpApplication();
    const QString out = argc > 1 ? argv[1] : ".";
    QDir().mkpath(out);

    test::WindowFixture f;
    f.dir.write("sample.83p", kestrel::test::sealed(kestrel::test::linkFile("83", sample())));
    MainWindow& window = f.open();
    window.show();
    f.select("sample.83p");
    f.child<QPushButton>("Command1")->click();  // opens the viewer on the source
    if (!f.waitForRun()) return 1;

    // The viewer opens beside the window where the screen has room; put
    // them in the same places on any screen, neither hiding the other.
    window.move(20, 20);
    window.viewer().move(20, window.frameGeometry().bottom() + 40);
    bool ok = save(&window, out + "/main-window.png");
    // The viewer on the routine that shows the message, with its references.
    ViewerWindow& viewer = window.viewer();
    auto* view = viewer.findChild<QPlainTextEdit*>("Text1");
    viewer.resize(viewer.size() + QSize(160, 120));
    const QTextCursor call = view->document()->find(QRegularExpression("jr\\s+Label\\w+"));
    const QString routine = call.selectedText().split(QRegularExpression("\\s+")).last();
    ok = putCursorOn(view, routine + ":") && viewer.findChild<QListWidget*>("referencelist")->count() > 0 && ok;
    ok = save(&viewer, out + "/viewer.png") && ok;
    // The sprite as a picture, from its line.
    ok = putCursorOn(view, "3Ch") && ok;
    chooseFromLineMenu(view, "picture");
    settle();
    auto* picture = viewer.findChild<PictureWindow*>();
    if (picture) picture->move(viewer.frameGeometry().topRight() + QPoint(20, 0));
    ok = picture && save(picture, out + "/picture.png") && ok;
    if (picture) picture->close();
    // The same sprite in the Picture panel, beside the text.
    QAction* panel = viewer.findChild<QAction*>("picturepanel");
    panel->trigger();
    ok = putCursorOn(view, "3Ch") && ok;
    settle();
    ok = save(&viewer, out + "/viewer-picture.png") && ok;
    panel->trigger();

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
