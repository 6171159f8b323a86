// Runs through the window, each on a thread of its own: the busy and idle
// states, the clock, Stop, the files a run leaves, closing during a run, a
// failing stage, the titles, the last status, Enter, and the viewer at the
// end.
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "base/lines.h"
#include "file_safety.h"
#include "elided_line.h"
#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel;
using namespace kestrel::ui;
using namespace kestrel::ui::test;

namespace {

// The program as the view shows it: each line of the file on a line.
QString asViewed(const std::string& file) {
    // Builds the text the view is expected to show from a file's bytes: the pieces splitLines
    // yields are joined with '\n', and a '\n' is added after the last one as well.
    QStringList lines;
    // The string_view is not null-terminated, so its size is passed explicitly; Latin-1 turns each
    // byte into exactly one character.
    for (const std::string_view line : splitLines(file)) lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    return lines.join('\n') + '\n';
}

// Every control the busy state disables, with its name.
const char* const kBusyDisabled[] = {"Command1", "Drive1", "Dir1", "File1",
                                     "Text1",    "Text2",  "Text3", "Text4"};

// Opens the window on a short game.83p and runs it with Start.
void runShownGame(WindowFixture& f) {
    // A short program in the hex text form, so the run has little to do.
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.open();
    f.window->show();
    f.select("game.83p");
    // QVERIFY in a void helper fails the test but returns only from this helper, so the calling
    // test goes on after a failed start.
    QVERIFY(f.startRun());
}

}  // namespace

// Each slot builds its own WindowFixture, so no window, folder or settings file carries over from
// one test to the next; QTest feeds each _data slot's rows to the slot of the same name.
class RunTest : public QObject {
    Q_OBJECT
private slots:
    void wholeRunShowsTheSourceThenTheListing();
    void deletedOutputIsAMessageAndTheProgramGoesOn();
    void busyStateLeavesOnlyStopAndHighSpeed();
    void clockRunsDuringTheRunAndKeepsItsTime();
    void stopEndsCanceledWithoutAViewer();
    void outputsAreTheOnlyNewFiles_data();
    void outputsAreTheOnlyNewFiles();
    void exitWhileStoppingWritesSettingsAndEnds();
    void doubleClickOnAFileStartsTheRun();
    void closeDuringARunAsksStopAndQuit_data();
    void closeDuringARunAsksStopAndQuit();
    void failingStageReturnsToIdle();
    void titlesAreTheCaptionsAlone();
    void lastStatusStaysReadable_data();
    void lastStatusStaysReadable();
    void enterStartsFromTheFileListAndTheButtons_data();
    void enterStartsFromTheFileListAndTheButtons();
};

void RunTest::wholeRunShowsTheSourceThenTheListing() {
    WindowFixture f;
    runShownGame(f);

    // Status texts start with two spaces, and comparisons keep them.
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    QCOMPARE(f.window->windowTitle(), QString("Kestrel"));
    QCOMPARE(f.child<QLabel>("Label7")->text(), QString());
    // Only the prefix is checked, so the seconds a short run shows do not matter.
    QVERIFY(f.child<QLabel>("Label6")->text().startsWith("Time: 0:0"));
    QVERIFY(!f.child<QTimer>("Timer4")->isActive());
    QVERIFY(f.child<QPushButton>("Command1")->isEnabled());
    QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("E&xit"));
    QVERIFY(f.child<QPushButton>("Command2")->isEnabled());

    // Start stored the browser's position.
    QFile ini(QString::fromStdString(f.settingsFile));
    // The settings file is read straight from disk, so this checks what Start wrote, not what the
    // window keeps in memory.
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    QVERIFY(stored.contains("Drive="));
    QVERIFY(stored.contains("Path="));
    // The order of the keys in the file is part of what is checked, not only that they are there.
    QVERIFY(stored.indexOf("Drive=") < stored.indexOf("Path="));

    ViewerWindow& viewer = f.window->viewer();
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.windowTitle(), QString("Kestrel - game.83p"));
    QVERIFY(viewer.hasFiles());
    // The run wrote its two outputs and the symbol file beside the input,
    // and nothing else.
    QCOMPARE(f.dir.names(), (std::vector<std::string>{"game.83p", "game.lst", "game.sym", "game.z80"}));
    auto* view = viewer.findChild<QPlainTextEdit*>("Text1");
    QVERIFY(view->isVisible());
    // The view must match the source file byte for byte, line by line.
    QCOMPARE(view->toPlainText(), asViewed(f.dir.read("game.z80")));
    QVERIFY(view->toPlainText().contains("ret"));
    QVERIFY(viewer.findChild<QAction*>("loadz80")->isChecked());

    viewer.findChild<QAction*>("loadlst")->trigger();
    QVERIFY(viewer.findChild<QAction*>("loadlst")->isChecked());
    QVERIFY(!viewer.findChild<QAction*>("loadz80")->isChecked());
    QCOMPARE(view->toPlainText(), asViewed(f.dir.read("game.lst")));

    // About hides both windows and brings both back.
    f.action("about")->trigger();
    QVERIFY(!viewer.isVisible());
    QVERIFY(!f.window->isVisible());
    // About is found among the top-level widgets by its object name and visibility, because the
    // test has no pointer to it.
    QWidget* about = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "About" && w->isVisible()) about = w;
    QVERIFY(about);
    // A click anywhere on About closes it and shows both windows again, with the viewer still on
    // the listing it had.
    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY(viewer.isVisible());
    QVERIFY(f.window->isVisible());
    QCOMPARE(view->toPlainText(), asViewed(f.dir.read("game.lst")));

    // exittext closes only the viewer and drops its files; the fixture's end count stays 0, unlike
    // Exit on the main window in the later tests.
    viewer.findChild<QAction*>("exittext")->trigger();
    QVERIFY(!viewer.isVisible());
    QVERIFY(!viewer.hasFiles());
    QCOMPARE(f.ends, 0);
}

void RunTest::deletedOutputIsAMessageAndTheProgramGoesOn() {
    WindowFixture f;
    runShownGame(f);
    ViewerWindow& viewer = f.window->viewer();
    QVERIFY(viewer.isVisible());
    // The listing is removed after the run, so the viewer must load it from disk when loadlst is
    // triggered.
    QVERIFY(QFile::remove(QString::fromStdString(f.dir.path + "game.lst")));

    viewer.findChild<QAction*>("loadlst")->trigger();
    auto* view = viewer.findChild<QPlainTextEdit*>("Text1");
    // A missing file becomes a message in the text, not an error dialog, and the viewer stays
    // open.
    QVERIFY2(view->toPlainText().contains("game.lst: the file is gone"), qPrintable(view->toPlainText()));
    QVERIFY(viewer.isVisible());
    QCOMPARE(f.ends, 0);
    // Back to the source, which is still there; Start writes the listing again.
    viewer.findChild<QAction*>("loadz80")->trigger();
    QCOMPARE(view->toPlainText(), asViewed(f.dir.read("game.z80")));
    // A second Start on the same window writes the outputs again, so the removed listing comes
    // back.
    QVERIFY(f.startRun());
    QVERIFY(QFile::exists(QString::fromStdString(f.dir.path + "game.lst")));
    QCOMPARE(f.ends, 0);
}

void RunTest::busyStateLeavesOnlyStopAndHighSpeed() {
    WindowFixture f;
    // longProgram keeps the run going long enough to inspect the busy state right after the click.
    f.dir.write("game.83p", longProgram());
    f.open();
    f.select("game.83p");
    f.child<QPushButton>("Command1")->click();
    // The run goes on while the window answers.
    {
        QVERIFY(f.window->running());
        QCOMPARE(f.window->windowTitle(), QString("Kestrel ...Working"));
        for (const char* name : kBusyDisabled)
            QVERIFY2(!f.child<QWidget>(name)->isEnabled(), name);
        for (const char* name : {"save", "view", "labs", "syscalls", "trace", "symfile"})
            QVERIFY2(!f.action(name)->isEnabled(), name);
        for (const char* name : {"file", "datamenu", "daequates"})
            QVERIFY2(!f.menu(name)->menuAction()->isEnabled(), name);
        // High Speed and the Options menu that holds it stay on while every other option menu is
        // off.
        QVERIFY(f.action("high")->isEnabled());
        QVERIFY(f.menu("options")->menuAction()->isEnabled());
        QVERIFY(f.child<QPushButton>("Command2")->isEnabled());
        QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("S&top"));
        QVERIFY(f.child<QTimer>("Timer4")->isActive());
        // High Speed is the one option that still changes.
        f.action("high")->trigger();
        QVERIFY(f.action("high")->isChecked());
        // Nothing dropped is taken while the browser is held.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(f.dir.path) + "game.83p")});
        // A drag enter carrying a file URL must be refused while busy; an accepted one would
        // change the browser mid-run.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &enter);
        QVERIFY(!enter.isAccepted());
    }
    // After the run every busy-disabled control is back on except Text4.
    QVERIFY(f.waitForRun());
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    for (const char* name : kBusyDisabled)
        if (QByteArray(name) != "Text4") QVERIFY2(f.child<QWidget>(name)->isEnabled(), name);
    QVERIFY(!f.child<QWidget>("Text4")->isEnabled());  // Save is off
    for (const char* name : {"file", "datamenu", "daequates"})
        QVERIFY(f.menu(name)->menuAction()->isEnabled());
    for (const char* name : {"save", "view", "labs", "syscalls", "trace", "symfile"})
        QVERIFY2(f.action(name)->isEnabled(), name);
}

void RunTest::clockRunsDuringTheRunAndKeepsItsTime() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.open();
    f.select("game.83p");
    f.child<QPushButton>("Command1")->click();
    // The clock starts at 0:00 the moment Start is clicked, with both timers running.
    QCOMPARE(f.child<QLabel>("Label6")->text(), QString("Time: 0:00"));
    QVERIFY(f.child<QTimer>("Timer4")->isActive());
    QVERIFY(f.child<QTimer>("Timer1")->isActive());
    QVERIFY(f.waitForRun());
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    // A run of milliseconds: the clock stays at its time, the progress line is empty.
    QCOMPARE(f.child<QLabel>("Label6")->text(), QString("Time: 0:00"));
    QVERIFY(!f.child<QTimer>("Timer4")->isActive());
    QVERIFY(!f.child<QTimer>("Timer1")->isActive());
    QCOMPARE(f.child<QLabel>("Label7")->text(), QString());
}

void RunTest::stopEndsCanceledWithoutAViewer() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    // An earlier listing with CRLF endings, so a canceled run can be shown to leave it unchanged
    // byte for byte.
    f.dir.write("game.lst", "an earlier listing\r\n");
    f.open();
    f.window->show();
    f.select("game.83p");
    f.child<QPushButton>("Command1")->click();
    f.child<QPushButton>("Command2")->click();
    QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("E&xit"));
    QVERIFY(f.waitForRun());
    QCOMPARE(f.status(), QString("  Disassembling Canceled"));
    QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("E&xit"));
    QVERIFY(f.child<QPushButton>("Command1")->isEnabled());
    // Stop ends only the run, not the program.
    QCOMPARE(f.ends, 0);
    // Nothing written: the earlier listing stays, no source appears.
    QCOMPARE(f.dir.names(), (std::vector<std::string>{"game.83p", "game.lst"}));
    QCOMPARE(f.dir.read("game.lst"), std::string("an earlier listing\r\n"));
    // No viewer, neither now nor when About gives the windows back.
    QVERIFY(!f.window->viewer().isVisible());
    f.action("about")->trigger();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "About" && w->isVisible()) QTest::mouseClick(w, Qt::LeftButton);
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->viewer().isVisible());
    QCOMPARE(f.ends, 0);
}

void RunTest::outputsAreTheOnlyNewFiles_data() {
    // Four rows: game.txt appears only for a squished file with Save on, and game.sym only while
    // the symbol file option is left on.
    QTest::addColumn<bool>("squished");
    QTest::addColumn<bool>("saveUnsquished");
    QTest::addColumn<bool>("symbolFile");
    QTest::addColumn<QStringList>("files");
    const QStringList two{"game.83p", "game.lst", "game.sym", "game.z80"};
    QTest::newRow("hex text, Save on") << false << true << true << two;
    QTest::newRow("squished, Save off") << true << false << true << two;
    QTest::newRow("squished, Save on") << true << true << true
                                       << QStringList{"game.83p", "game.lst", "game.sym", "game.txt", "game.z80"};
    QTest::newRow("no symbol file") << false << false << false << QStringList{"game.83p", "game.lst", "game.z80"};
}

void RunTest::outputsAreTheOnlyNewFiles() {
    QFETCH(bool, squished);
    QFETCH(bool, saveUnsquished);
    QFETCH(bool, symbolFile);
    QFETCH(QStringList, files);
    WindowFixture f;
    // The squished form is a sealed link file around the raw bytes; the other is the same bytes as
    // hex text.
    f.dir.write("game.83p", squished ? kestrel::test::sealed(kestrel::test::linkFile("83", kestrel::test::bytes("3E05C9")))
                                     : hexProgram("3E05C9"));
    f.open();
    if (saveUnsquished) f.action("save")->trigger();
    // Triggering symfile turns the symbol file off, so the option starts on in the fixture.
    if (!symbolFile) f.action("symfile")->trigger();
    f.select("game.83p");
    QVERIFY(f.startRun());
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    QStringList names;  // sorted, as the folder lists them
    for (const std::string& name : f.dir.names()) names << QString::fromStdString(name);
    QCOMPARE(names, files);
    // The saved unsquished copy is the program as hex text, the same text the other rows write
    // directly.
    if (squished && saveUnsquished) QCOMPARE(f.dir.read("game.txt"), std::string("3E05C9"));
}

void RunTest::exitWhileStoppingWritesSettingsAndEnds() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.open();
    f.select("game.83p");
    auto* button = f.child<QPushButton>("Command2");
    f.child<QPushButton>("Command1")->click();
    // The first click after Start is Stop, the second is Exit, on the same button.
    button->click();  // Stop
    QCOMPARE(button->text(), QString("E&xit"));
    button->click();  // Exit, while the run winds down
    // Exit ends the program at once, even though the run is still winding down.
    QCOMPARE(f.ends, 1);
    // The wait lets the run's thread finish before the settings file is read.
    QVERIFY(f.waitForRun());
    QFile ini(QString::fromStdString(f.settingsFile));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Only the presence of this line is checked, as the settings write produces it.
    QVERIFY(ini.readAll().contains("DataType= 1"));
}

void RunTest::doubleClickOnAFileStartsTheRun() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.open();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto* list = f.child<QListWidget>("File1");
    // The entry's rectangle gives a real click point in the list's viewport.
    const QRect entry = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    // A single click selects the file and shows its type in the status, without starting a run.
    QCOMPARE(f.status(), QString("TI-83 Program"));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QVERIFY(f.waitForRun());
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    QVERIFY(f.dir.exists("game.z80"));
}

void RunTest::closeDuringARunAsksStopAndQuit_data() {
    QTest::addColumn<bool>("quit");
    QTest::newRow("no: the run goes on") << false;
    QTest::newRow("yes: stopped, settings written, ended") << true;
}

void RunTest::closeDuringARunAsksStopAndQuit() {
    QFETCH(bool, quit);
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.open();
    f.window->show();
    f.select("game.83p");
    QString asked;
    f.child<QPushButton>("Command1")->click();
    // The handler must be set before close(), because the question is modal and close() does not
    // return until it is answered.
    onNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        asked = box->text();
        box->button(quit ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    // close() is refused in both rows; with Yes the end shows in f.ends instead.
    QVERIFY(!f.window->close());
    QCOMPARE(asked, QString("Stop and quit?"));
    QCOMPARE(f.ends, quit ? 1 : 0);
    QVERIFY(f.waitForRun());
    // The run goes on while the question is open: it may end before the
    // answer. Stopped, it wrote nothing.
    const QString end = f.status();
    // Yes stops the run only if it is still going, so both endings are accepted; a canceled run
    // must have written no source.
    if (quit && end == "  Disassembling Canceled") QVERIFY(!f.dir.exists("game.z80"));
    else QCOMPARE(end, QString("  Done Disassembling"));
    QFile ini(QString::fromStdString(f.settingsFile));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The settings file holds HighSpeed only when quitting wrote it, so its absence shows No wrote
    // nothing.
    QCOMPARE(ini.readAll().contains("HighSpeed"), quit);
}

void RunTest::failingStageReturnsToIdle() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.open();
    f.window->show();
    f.select("game.83p");
    // The listing goes into a folder of that name: it cannot be written.
    QDir(QString::fromStdString(f.dir.path)).mkdir("game.lst");
    // startRun still returns true, because the run ends, if in failure.
    QVERIFY(f.startRun());
    // The failure status names the file that could not be written.
    QVERIFY2(f.status().contains("game.lst"), qPrintable(f.status()));
    QVERIFY(f.child<QPushButton>("Command1")->isEnabled());
    QVERIFY(f.child<QWidget>("File1")->isEnabled());
    QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("E&xit"));
    QVERIFY(!f.child<QTimer>("Timer4")->isActive());
    QVERIFY(!f.child<QTimer>("Timer1")->isActive());
    QCOMPARE(f.window->windowTitle(), QString("Kestrel"));
    QVERIFY(!f.window->viewer().isVisible());
}

void RunTest::titlesAreTheCaptionsAlone() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.open();
    f.window->show();
    f.select("game.83p");
    // No display name: the window system appends nothing to a title.
    const QString noDisplayName = QCoreApplication::applicationName();
    // Every title the run sets, seen as it is set (a run is too short to sample).
    QStringList duringRun;
    // windowHandle exists because the window was shown above; the signal catches the busy title,
    // which lasts too briefly to read afterwards.
    QObject::connect(f.window->windowHandle(), &QWindow::windowTitleChanged,
                     [&](const QString& title) { duringRun << title; });
    QVERIFY(f.startRun());
    QVERIFY(duringRun.contains("Kestrel ...Working"));
    QCOMPARE(f.window->windowHandle()->title(), QString("Kestrel"));
    QCOMPARE(f.window->viewer().windowHandle()->title(), QString("Kestrel - game.83p"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), noDisplayName);
}

void RunTest::lastStatusStaysReadable_data() {
    QTest::addColumn<QStringList>("tableFiles");  // what the data folder holds
    QTest::addColumn<QString>("names");  // a part of the last status
    // With no tables at all the status names the missing instruction table; with both tables but
    // no include file the run still ends as done.
    QTest::newRow("no instruction table") << QStringList() << "tasm80.tab";
    QTest::newRow("no include file") << QStringList{"tasm80.tab", "undocumented.tab"} << "Done Disassembling";
}

void RunTest::lastStatusStaysReadable() {
    QFETCH(QStringList, tableFiles);
    QFETCH(QString, names);
    WindowFixture f;
    kestrel::test::TempDir data;
    // The wanted tables are copied from the fixture's table folder into an empty one.
    for (const QString& name : tableFiles)
        QVERIFY(QFile::copy(QString::fromStdString(f.tableDir) + name, QString::fromStdString(data.path) + name));
    // The fixture must point at the new folder before open(), which reads the tables.
    f.tableDir = data.path;
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.open();
    f.window->show();
    f.select("game.83p");
    QVERIFY(f.startRun());
    const QString last = f.status();
    QVERIFY2(last.contains(names), qPrintable(last));
    // No timer of the run overwrites it later, the viewer neither.
    QTest::qWait(300);
    QCOMPARE(f.status(), last);
    // Shown beside the clock, never under it; cut, it is the tooltip.
    auto* line = f.child<ElidedLine>("Label5");
    const auto* clock = f.child<QLabel>("Label6");
    QVERIFY(clock->text().startsWith("Time: "));
    // Both edges are mapped to window coordinates, so the line's right edge can be compared with
    // the clock's left edge.
    const int lineEnd = line->mapTo(f.window.get(), QPoint(line->width(), 0)).x();
    QVERIFY(lineEnd <= clock->mapTo(f.window.get(), QPoint(0, 0)).x());
    // The tooltip is empty when the whole status fits and holds the full status when the line is
    // elided.
    QCOMPARE(line->toolTip(), line->shownText() == last ? QString() : last);
}

void RunTest::enterStartsFromTheFileListAndTheButtons_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("ends");
    // Enter on the file list, Start or Exit acts like clicking Start, or Exit for the last row.
    QTest::newRow("Return on the file list") << "File1" << int(Qt::Key_Return) << true << "  Done Disassembling" << 0;
    QTest::newRow("Enter on the file list") << "File1" << int(Qt::Key_Enter) << true << "  Done Disassembling" << 0;
    // With nothing selected, Return only sets a request in the status, and no run is started.
    QTest::newRow("nothing selected") << "File1" << int(Qt::Key_Return) << false << "Please select a file!" << 0;
    QTest::newRow("Return on Start") << "Command1" << int(Qt::Key_Return) << true << "  Done Disassembling" << 0;
    // Enter on Exit ends the program without a run, so the status stays the file type set by the
    // selection.
    QTest::newRow("Enter on Exit") << "Command2" << int(Qt::Key_Enter) << true << "TI-83 Program" << 1;
}

void RunTest::enterStartsFromTheFileListAndTheButtons() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, selected);
    QFETCH(QString, status);
    QFETCH(int, ends);
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.open();
    f.window->show();
    if (selected) f.select("game.83p");
    auto* target = f.child<QWidget>(focus.toLatin1());
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    // waitForRun must also return true in the rows where no run was started.
    QVERIFY(f.waitForRun());
    QCOMPARE(f.status(), status);
    QCOMPARE(f.ends, ends);
    // The source exists exactly when the run finished.
    QCOMPARE(f.dir.exists("game.z80"), status.startsWith("  Done"));
}

QTEST_MAIN(RunTest)
#include "run_test.moc"
