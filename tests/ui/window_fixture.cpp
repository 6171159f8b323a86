/*
 * Builds the main window under test from the fixture's folders and files, and gives tests ways to
 * drive it: picking a file-list entry, clicking Start and waiting for the run-ended signal,
 * checking placement on screen, and answering the next modal dialog by polling for it. It also
 * builds link-file programs from hex text for the window to open. open must run before any member
 * helper, since each of them dereferences window.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include "file_safety.h"

namespace kestrel::ui::test {

// Calling open again replaces the earlier window, destroying it. endProgram only counts into ends,
// so a test can check how often the program would have quit.
MainWindow& WindowFixture::open() {
    WindowSetup setup;
    setup.settingsFile = settingsFile;
    setup.startFolder = QString::fromStdString(dir.path);
    setup.tableDir = tableDir;
    setup.openFile = openFile;
    setup.helpFile = helpFile;
    setup.endProgram = [this] { ++ends; };
    window = std::make_unique<MainWindow>(std::move(setup));
    return *window;
}

void WindowFixture::select(const QString& name) const {
    auto* list = child<QListWidget>("File1");
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    // qFatal aborts the whole run, so a misspelt entry name fails loudly instead of leaving the
    // selection unchanged.
    if (found.isEmpty()) qFatal("no entry %s in the file list", qPrintable(name));
    list->setCurrentItem(found.first());
}

bool WindowFixture::waitForRun() const {
    // The end comes through the event loop, so none can pass unseen here.
    if (!window->running()) return true;
    QSignalSpy ended(window.get(), &MainWindow::runEnded);
    // wait spins the event loop and returns false if runEnded has not come within 10000 ms.
    return ended.wait(10000);
}

bool WindowFixture::startRun() const {
    child<QPushButton>("Command1")->click();
    return waitForRun();
}

// With no screen the area is an empty QRect, which contains no geometry, so the check fails. The
// one-font-line gap at the top stands in for the title bar's height.
bool wholeOnScreen(const QWidget& window) {
    const QScreen* screen = window.screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect inner = window.geometry();
    return area.contains(inner) && inner.top() - area.top() >= window.fontMetrics().height();
}

QString described(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A timer polls every 10 ms because the dialog's own loop blocks the code that opened it. The
// lambda stops the timer and schedules its deletion before calling answer, so answer runs once.
void onNextModal(std::function<void(QWidget*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(modal);
        }
    });
    poll->start(10);
}

std::string hexProgram(const std::string& hexDigits) {
    // The last eight kept bytes of a hex-text program are its end marker;
    // the file is sound, so that a run has no warning to give.
    const std::string endMarker("\xD4\x3F\x30\x30\x30\x30\x3F\xD4", 8);
    return kestrel::test::sealed(kestrel::test::linkFile("83", hexDigits + endMarker));
}

std::string longProgram() {
    std::string hex;
    // 12000 two-byte instructions, followed by C9 (ret) as the program's last instruction.
    for (int i = 0; i < 12000; ++i) hex += "3E05";  // ld a,5
    return hexProgram(hex + "C9");
}

}  // namespace kestrel::ui::test
