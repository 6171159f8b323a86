// A run's warnings kept: counted on the status line and listed in the
// Messages window, which, like the viewer, opens beside the main window and
// never over its status line; an origin the user typed, checked and noted.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <filesystem>

#include "file_safety.h"
#include "screen_fit.h"
#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel;
using namespace kestrel::ui;
using namespace kestrel::ui::test;

namespace {

// call 470Ah (a TI-83 system routine) / ret, as hexadecimal text.
const std::string kCall = "CD0A47C9";

// A TI-83 hex-text program whose link file is damaged: the harness leaves
// its lengths zero and its checksum 3412h.
std::string damagedProgram(const std::string& hexDigits) {
    return kestrel::test::linkFile("83", hexDigits + std::string("\xD4\x3F\x30\x30\x30\x30\x3F\xD4", 8));
}

QStringList listed(const WindowFixture& f) {
    QStringList lines;
    auto* list = f.child<QListWidget>("messagelist");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

QDialog* messages(const WindowFixture& f) { return f.child<QDialog>("Messages"); }

// The status line, where it is on the screen.
QRect statusOnScreen(const WindowFixture& f) {
    const auto* line = f.child<QLabel>("Label5");
    return QRect(line->mapToGlobal(QPoint(0, 0)), line->size());
}

}  // namespace

class MessagesTest : public QObject {
    Q_OBJECT
private slots:
    void warningsAreCountedListedAndKeptClearOfTheStatusLine();
    void aMissingIncludeFileIsAWarning();
    void typedOriginIsCheckedAndNoted();
    void besideTakesTheFirstRoomThatHoldsTheWindow_data();
    void besideTakesTheFirstRoomThatHoldsTheWindow();
};

void MessagesTest::warningsAreCountedListedAndKeptClearOfTheStatusLine() {
    WindowFixture f;
    f.dir.write("game.83p", damagedProgram("3E05C9"));
    f.dir.write("game.sym", "9327 lable x\r\n12345 name far\r\n");
    f.open();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QVERIFY(!f.action("messages")->isEnabled());
    f.select("game.83p");
    QVERIFY(f.startRun());
    QCOMPARE(f.status(), QString("  Done Disassembling (3 warnings)"));
    QVERIFY(messages(f)->isVisible());
    QCOMPARE(listed(f), QStringList({"game.83p is damaged: its header gives 0 bytes of data, the file holds 31 "
                                     "bytes; its checksum is 3412h, its data sums to 044Dh; its variable's header "
                                     "runs past its data",
                                     "game.sym line 1: unknown entry: lable",
                                     "game.sym line 2: 12345 is outside the program (9327-932A)"}));
    // Neither the list nor the viewer covers the status line.
    QVERIFY(f.window->viewer().isVisible());
    const QRect status = statusOnScreen(f);
    QVERIFY2(!f.window->viewer().frameGeometry().intersects(status),
             qPrintable(described(f.window->viewer().frameGeometry()) + " over " + described(status)));
    QVERIFY2(!messages(f)->frameGeometry().intersects(status), qPrintable(described(messages(f)->frameGeometry())));

    // Closed, the list comes back from File > Messages (Ctrl+M).
    f.child<QPushButton>("messagesclose")->click();
    QVERIFY(!messages(f)->isVisible());
    QVERIFY(f.action("messages")->isEnabled());
    QCOMPARE(f.action("messages")->shortcut(), QKeySequence("Ctrl+M"));
    f.action("messages")->trigger();
    QVERIFY(messages(f)->isVisible());

    // A sound run has nothing to count, and the list goes.
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.dir.write("game.sym", "");
    QVERIFY(f.startRun());
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    QVERIFY(!messages(f)->isVisible());
    QVERIFY(listed(f).isEmpty());
    QVERIFY(!f.action("messages")->isEnabled());
}

void MessagesTest::aMissingIncludeFileIsAWarning() {
    WindowFixture f;
    kestrel::test::TempDir tables;
    std::filesystem::copy_file(f.tableDir + "tasm80.tab", tables.path + "tasm80.tab");
    f.tableDir = tables.path;
    f.dir.write("game.83p", hexProgram(kCall));
    f.open();
    f.select("game.83p");
    QVERIFY(f.startRun());
    QCOMPARE(f.status(), QString("  Done Disassembling (no equates: ti83asm.inc not found) (1 warning)"));
    QCOMPARE(listed(f), QStringList{"Include file ti83asm.inc not found: no equates"});
}

void MessagesTest::typedOriginIsCheckedAndNoted() {
    WindowFixture f;
    f.dir.write("game.8xp", kestrel::test::sealed(
                                kestrel::test::linkFile("83", kestrel::test::plusBody("\xC9", true), true)));
    f.dir.write("hex.83p", hexProgram("C9"));
    f.open();
    f.window->show();
    auto* origin = f.child<QLineEdit>("Text1");
    // The box takes hexadecimal digits and the assembler's h, nothing else.
    f.select("hex.83p");
    origin->clear();
    QTest::keyClicks(origin, "9g3 4-0zh");
    QCOMPARE(origin->text(), QString("9340h"));
    QVERIFY(f.startRun());
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    QVERIFY(f.dir.read("hex.z80").find(".org        9340h") != std::string::npos);

    // A TI-83 Plus program is loaded at 9D95h: the typed origin is not
    // used, and the run says so.
    f.select("game.8xp");
    QCOMPARE(origin->text(), QString("9D95"));
    origin->clear();
    QTest::keyClicks(origin, "8000");
    QVERIFY(f.startRun());
    QCOMPARE(origin->text(), QString("9D95"));
    QCOMPARE(f.status(), QString("  Done Disassembling (1 warning)"));
    QCOMPARE(listed(f), QStringList{"Origin 8000 not used: this kind of program is loaded at 9D95"});
    // Proposed, not typed, it goes without a word.
    QVERIFY(f.startRun());
    QCOMPARE(f.status(), QString("  Done Disassembling"));
}

void MessagesTest::besideTakesTheFirstRoomThatHoldsTheWindow_data() {
    QTest::addColumn<QRect>("other");
    QTest::addColumn<int>("clearFrom");
    QTest::addColumn<QRect>("placed");
    // A 300x200 window with a frame of 2 around and 20 above, on 1000x700.
    QTest::newRow("right") << QRect(100, 100, 400, 300) << 380 << QRect(502, 120, 300, 200);
    QTest::newRow("left") << QRect(600, 100, 400, 300) << 380 << QRect(298, 120, 300, 200);
    QTest::newRow("below") << QRect(0, 0, 1000, 300) << 280 << QRect(2, 320, 300, 200);
    QTest::newRow("above") << QRect(0, 300, 1000, 400) << 680 << QRect(2, 98, 300, 200);
    QTest::newRow("over, above the status line") << QRect(0, 0, 1000, 700) << 600 << QRect(2, 20, 300, 200);
    QTest::newRow("shrunk above the status line") << QRect(0, 0, 1000, 700) << 150 << QRect(2, 20, 300, 128);
    QTest::newRow("no room: centred") << QRect(0, 0, 1000, 700) << 100 << QRect(349, 258, 300, 200);
}

void MessagesTest::besideTakesTheFirstRoomThatHoldsTheWindow() {
    QFETCH(QRect, other);
    QFETCH(int, clearFrom);
    QFETCH(QRect, placed);
    QCOMPARE(besideWindow(QSize(300, 200), QSize(100, 100), QMargins(2, 20, 2, 2), other, clearFrom,
                          QRect(0, 0, 1000, 700)),
             placed);
}

QTEST_MAIN(MessagesTest)
#include "messages_test.moc"
