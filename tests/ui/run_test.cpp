// Runs through the window: the busy and idle states, progress, Stop, the
// files a run leaves, the refused close, a failing stage, and the viewer at
// the end.
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "base/lines.h"
#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel;
using namespace kestrel::ui;
using namespace kestrel::ui::test;

namespace {

// The program as the view shows it: each line of the file on a line.
QString asViewed(const std::string& file) {
    QStringList lines;
    for (const std::string_view line : splitLines(file)) lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    return lines.join('\n') + '\n';
}

// A program long enough for the window to get many turns during the run.
std::string longProgram() {
    std::string hex;
    for (int i = 0; i < 3000; ++i) hex += "3E05";  // ld a,5
    return hexProgram(hex + "C9");
}

// Every control the busy state disables, with its name.
const char* const kBusyDisabled[] = {"Command1", "Drive1", "Dir1", "File1",
                                     "Text1",    "Text2",  "Text3", "Text4"};

}  // namespace

class RunTest : public QObject {
    Q_OBJECT
private slots:
    void wholeRunShowsTheSourceThenTheListing();
    void busyStateLeavesOnlyStopAndHighSpeed();
    void progressLinesAppearDuringTheRun();
    void stopEndsCanceledWithoutAViewer();
    void outputsAreTheOnlyNewFiles_data();
    void outputsAreTheOnlyNewFiles();
    void exitWhileStoppingWritesSettingsAndEnds();
    void doubleClickOnAFileStartsTheRun();
    void closeDuringARunIsRefused();
    void failingStageReturnsToIdle();
};

void RunTest::wholeRunShowsTheSourceThenTheListing() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.open();
    f.window->show();
    f.select("game.83p");
    f.child<QPushButton>("Command1")->click();

    QCOMPARE(f.status(), QString("  Done Disassembling"));
    QCOMPARE(f.window->windowTitle(), QString("Kestrel"));
    QCOMPARE(f.child<QLabel>("Label7")->text(), QString());
    QVERIFY(f.child<QLabel>("Label6")->text().startsWith("Time: 0:0"));
    QVERIFY(!f.child<QTimer>("Timer4")->isActive());
    QVERIFY(f.child<QPushButton>("Command1")->isEnabled());
    QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("Exit"));
    // Exit is greyed until the next tick of Timer2, at most a second.
    QVERIFY(!f.child<QPushButton>("Command2")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(f.child<QPushButton>("Command2")->isEnabled(), 2000);

    // Start stored the browser's position.
    QFile ini(QString::fromStdString(f.settingsFile));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    QVERIFY(stored.contains("Drive="));
    QVERIFY(stored.contains("Path="));
    QVERIFY(stored.indexOf("Drive=") < stored.indexOf("Path="));

    ViewerWindow& viewer = f.window->viewer();
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.windowTitle(), QString("Kestrel - game.83p"));
    QVERIFY(viewer.hasFiles());
    // The run wrote its two outputs beside the input, and nothing else.
    QCOMPARE(f.dir.names(), (std::vector<std::string>{"game.83p", "game.lst", "game.z80"}));
    auto* view = viewer.findChild<QPlainTextEdit*>("Text1");
    QVERIFY(view->isVisible());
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
    QWidget* about = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "About" && w->isVisible()) about = w;
    QVERIFY(about);
    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY(viewer.isVisible());
    QVERIFY(f.window->isVisible());
    QCOMPARE(view->toPlainText(), asViewed(f.dir.read("game.lst")));

    viewer.findChild<QAction*>("exittext")->trigger();
    QVERIFY(!viewer.isVisible());
    QVERIFY(!viewer.hasFiles());
    QCOMPARE(f.ends, 0);
}

void RunTest::busyStateLeavesOnlyStopAndHighSpeed() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.open();
    f.select("game.83p");
    bool checked = false;
    QTimer::singleShot(0, [&] {
        checked = true;
        for (const char* name : kBusyDisabled)
            QVERIFY2(!f.child<QWidget>(name)->isEnabled(), name);
        for (const char* name : {"save", "view", "labs", "syscalls"}) QVERIFY2(!f.action(name)->isEnabled(), name);
        for (const char* name : {"file", "datamenu", "daequates"})
            QVERIFY2(!f.menu(name)->menuAction()->isEnabled(), name);
        QVERIFY(f.action("high")->isEnabled());
        QVERIFY(f.menu("options")->menuAction()->isEnabled());
        QVERIFY(f.child<QPushButton>("Command2")->isEnabled());
        QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("Stop"));
        QVERIFY(f.child<QTimer>("Timer4")->isActive());
        // High Speed is the one option that still changes.
        f.action("high")->trigger();
        QVERIFY(f.window->options().highSpeed);
    });
    f.child<QPushButton>("Command1")->click();
    QVERIFY(checked);
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    for (const char* name : kBusyDisabled)
        if (QByteArray(name) != "Text4") QVERIFY2(f.child<QWidget>(name)->isEnabled(), name);
    QVERIFY(!f.child<QWidget>("Text4")->isEnabled());  // Save is off
    for (const char* name : {"file", "datamenu", "daequates"})
        QVERIFY(f.menu(name)->menuAction()->isEnabled());
    for (const char* name : {"save", "view", "labs", "syscalls"}) QVERIFY(f.action(name)->isEnabled());
}

void RunTest::progressLinesAppearDuringTheRun() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.open();
    f.select("game.83p");
    QStringList statuses, progress, clocks;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        statuses << f.status();
        progress << f.child<QLabel>("Label7")->text();
        clocks << f.child<QLabel>("Label6")->text();
    });
    sample.start(5);
    // Slow every turn a little, so the run spans several progress ticks.
    QTimer slow;
    QObject::connect(&slow, &QTimer::timeout, [] { QThread::usleep(200); });
    slow.start(0);
    f.child<QPushButton>("Command1")->click();
    sample.stop();
    slow.stop();

    QCOMPARE(clocks.first(), QString("Time: 0:00"));
    const QRegularExpression address("^PC Address = [0-9A-F]+h$");
    const QRegularExpression percent("^ \\d+ % Done      Pass 1$");
    QVERIFY(std::any_of(statuses.begin(), statuses.end(),
                        [&](const QString& t) { return address.match(t).hasMatch(); }));
    QVERIFY(std::any_of(progress.begin(), progress.end(),
                        [&](const QString& t) { return percent.match(t).hasMatch(); }));
    QCOMPARE(f.child<QLabel>("Label7")->text(), QString());
}

void RunTest::stopEndsCanceledWithoutAViewer() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.dir.write("game.lst", "an earlier listing\r\n");
    f.open();
    f.window->show();
    f.select("game.83p");
    QTimer::singleShot(0, [&] { f.child<QPushButton>("Command2")->click(); });
    f.child<QPushButton>("Command1")->click();
    QCOMPARE(f.status(), QString("  Disassembling Canceled"));
    QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("Exit"));
    QVERIFY(f.child<QPushButton>("Command1")->isEnabled());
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
    QTest::addColumn<bool>("squished");
    QTest::addColumn<bool>("saveUnsquished");
    QTest::addColumn<QStringList>("files");
    const QStringList two{"game.83p", "game.lst", "game.z80"};
    QTest::newRow("hex text, Save on") << false << true << two;
    QTest::newRow("squished, Save off") << true << false << two;
    QTest::newRow("squished, Save on") << true << true << QStringList{"game.83p", "game.lst", "game.txt", "game.z80"};
}

void RunTest::outputsAreTheOnlyNewFiles() {
    QFETCH(bool, squished);
    QFETCH(bool, saveUnsquished);
    QFETCH(QStringList, files);
    WindowFixture f;
    f.dir.write("game.83p", squished ? kestrel::test::linkFile("83", kestrel::test::bytes("3E05C9"))
                                     : hexProgram("3E05C9"));
    f.open();
    if (saveUnsquished) f.action("save")->trigger();
    f.select("game.83p");
    f.child<QPushButton>("Command1")->click();
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    QStringList names;  // sorted, as the folder lists them
    for (const std::string& name : f.dir.names()) names << QString::fromStdString(name);
    QCOMPARE(names, files);
    if (squished && saveUnsquished) QCOMPARE(f.dir.read("game.txt"), std::string("3E05C9"));
}

void RunTest::exitWhileStoppingWritesSettingsAndEnds() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.open();
    f.select("game.83p");
    auto* button = f.child<QPushButton>("Command2");
    QTimer::singleShot(0, [&] {
        button->click();  // Stop
        QCOMPARE(button->text(), QString("Exit"));
        button->click();  // Exit, while the run winds down
    });
    f.child<QPushButton>("Command1")->click();
    QCOMPARE(f.ends, 1);
    QFile ini(QString::fromStdString(f.settingsFile));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(ini.readAll().contains("DataType= 1"));
}

void RunTest::doubleClickOnAFileStartsTheRun() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.open();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto* list = f.child<QListWidget>("File1");
    const QRect entry = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QCOMPARE(f.status(), QString("TI-83 Program"));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    QTRY_COMPARE(f.status(), QString("  Done Disassembling"));
    QVERIFY(f.dir.exists("game.z80"));
}

void RunTest::closeDuringARunIsRefused() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.open();
    f.window->show();
    f.select("game.83p");
    bool closed = true;
    QTimer::singleShot(0, [&] { closed = f.window->close(); });
    f.child<QPushButton>("Command1")->click();
    QVERIFY(!closed);
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.ends, 0);
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    QFile ini(QString::fromStdString(f.settingsFile));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("HighSpeed"));
}

void RunTest::failingStageReturnsToIdle() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.open();
    f.window->show();
    f.select("game.83p");
    // The listing goes into a folder of that name: it cannot be written.
    QDir(QString::fromStdString(f.dir.path)).mkdir("game.lst");
    f.child<QPushButton>("Command1")->click();
    QVERIFY2(f.status().contains("game.lst"), qPrintable(f.status()));
    QVERIFY(f.child<QPushButton>("Command1")->isEnabled());
    QVERIFY(f.child<QWidget>("File1")->isEnabled());
    QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("Exit"));
    QVERIFY(!f.child<QTimer>("Timer4")->isActive());
    QVERIFY(!f.child<QTimer>("Timer1")->isActive());
    QCOMPARE(f.window->windowTitle(), QString("Kestrel"));
    QVERIFY(!f.window->viewer().isVisible());
}

QTEST_MAIN(RunTest)
#include "run_test.moc"
