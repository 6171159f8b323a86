// The viewer on its own: what the view holds, a large file at once, the
// smallest size, fitting the screen, the size it keeps, Find, closing, and
// a file that has gone.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "harness.h"
#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel;
using namespace kestrel::ui;

namespace {

// A viewer offered the files of a finished run of game.83p.
struct ViewerFixture {
    kestrel::test::TempDir dir;
    ViewerWindow viewer;

    ViewerFixture() { offer(); }
    void offer() {
        // The listing is offered before the source, yet opening shows the source with its item
        // checked. dir.path is joined to each name with no separator added, and neither file need
        // exist yet: each test writes them after the fixture is built.
        viewer.offerFiles({QString::fromStdString(dir.path + "game.lst"), QString::fromStdString(dir.path + "game.z80")});
    }
    // The view is found by its object name, "Text1", as in the other viewer tests.
    QPlainTextEdit* view() { return viewer.findChild<QPlainTextEdit*>("Text1"); }
    QAction* action(const char* name) { return viewer.findChild<QAction*>(name); }
};

}  // namespace

// Each slot builds its own ViewerFixture, so no files, remembered size or find text carry from one
// test to the next.
class ViewerTest : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheSource();
    void viewUsesAnInstalledFixedPitchFont();
    void everyLineEndsTheSameWay_data();
    void everyLineEndsTheSameWay();
    void aLargeFileComesInAtOnce();
    void choosingTheCheckedItemDoesNothing();
    void windowKeepsItsSmallestSize();
    void windowFitsTheScreenAtAnyScale_data();
    void windowFitsTheScreenAtAnyScale();
    void windowOpensAtTheSizeItWasLeft();
    void findLooksThroughTheText();
    void closingWithdrawsTheFiles();
    void missingFileIsAMessageInTheView();
    void withdrawnFilesAreNotOpened();
};

void ViewerTest::openingShowsTheSource() {
    ViewerFixture f;
    f.dir.write("game.z80", "     ret\r\n");
    f.dir.write("game.lst", " 9327   C9        ret\r\n");
    // open() reads the file at this moment, so the text written after offering is what shows.
    f.viewer.open();
    QVERIFY(f.viewer.isVisible());
    // Opened on offered files with no run behind it, the caption is the bare name.
    QCOMPARE(f.viewer.windowTitle(), QString("Kestrel"));
    QCOMPARE(f.view()->toPlainText(), QString("     ret\n"));
    QVERIFY(f.view()->isVisible());
    QVERIFY(f.view()->isReadOnly());
    // With no horizontal bar, long lines wrap at the view's width instead.
    QCOMPARE(f.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(f.view()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(f.viewer.findChild<QMenu*>("loadmenu")->title(), QString("&Load"));
    QCOMPARE(f.action("loadz80")->text(), QString("&Z80 File"));
    QCOMPARE(f.action("loadlst")->text(), QString("&Lst File"));
    QCOMPARE(f.action("exittext")->text(), QString("&Exit"));
    QVERIFY(f.action("loadz80")->isChecked());
    QVERIFY(!f.action("loadlst")->isChecked());
}

void ViewerTest::viewUsesAnInstalledFixedPitchFont() {
    ViewerFixture f;
    const QFont font = f.view()->font();
    QCOMPARE(font.pointSize(), 9);
    // The family the font resolves to is on this machine and fixed pitch,
    // whatever the system names as its fixed font.
    const QFontInfo info(font);
    QVERIFY2(info.fixedPitch(), qPrintable(info.family()));
    QVERIFY2(QFontDatabase::families().contains(info.family()), qPrintable(info.family()));
    QVERIFY2(QFontDatabase::isFixedPitch(info.family()), qPrintable(info.family()));
    // Columns line up: narrow, wide and digit glyphs take the same width.
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance('0');
    QVERIFY(width > 0);
    // A space, a dot and the narrowest and widest letters must all advance by the width of '0'.
    for (const char c : {'i', 'W', 'm', '.', ' '}) QCOMPARE(metrics.horizontalAdvance(QChar(c)), width);
}

void ViewerTest::everyLineEndsTheSameWay_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n";
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << "a\nb\n";
    // The lone CR ends "a", the CR LF after it ends an empty line, and "b" gets an end it never
    // had: "a\n\nb\n".
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << "a\n\nb\n";
    QTest::newRow("no end on the last line") << QByteArray("a\r\nb") << "a\nb\n";
    // An empty file shows nothing, with no line end added.
    QTest::newRow("empty file") << QByteArray() << "";
}

void ViewerTest::everyLineEndsTheSameWay() {
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    ViewerFixture f;
    f.dir.write("game.z80", file.toStdString());
    f.viewer.open();
    QCOMPARE(f.view()->toPlainText(), shown);
    QVERIFY(f.view()->isVisible());
}

void ViewerTest::aLargeFileComesInAtOnce() {
    ViewerFixture f;
    std::string file;
    // 1000 lines of 98 copies of one letter, cycling a to z; each is 100 bytes in the file and 99
    // characters in the view, 99000 in all.
    for (int i = 0; i < 1000; ++i) file += std::string(98, 'a' + i % 26) + "\r\n";
    f.dir.write("game.z80", file);
    int changes = 0;
    // Emptying the view reports one character added; the text comes in one change.
    QObject::connect(f.view()->document(), &QTextDocument::contentsChange,
                     [&](int, int, int added) { changes += added > 1; });
    f.viewer.open();
    QCOMPARE(changes, 1);
    QCOMPARE(f.view()->toPlainText().size(), 1000 * (98 + 1));  // each line and its end
}

void ViewerTest::choosingTheCheckedItemDoesNothing() {
    ViewerFixture f;
    f.dir.write("game.z80", "source\r\n");
    f.dir.write("game.lst", "listing\r\n");
    f.viewer.open();
    f.dir.write("game.z80", "changed\r\n");
    f.action("loadz80")->trigger();
    // Choosing the checked item reads nothing, so the changed source shows only after switching to
    // the listing and back.
    QCOMPARE(f.view()->toPlainText(), QString("source\n"));
    QVERIFY(f.action("loadz80")->isChecked());
    f.action("loadlst")->trigger();
    QCOMPARE(f.view()->toPlainText(), QString("listing\n"));
    f.action("loadz80")->trigger();
    QCOMPARE(f.view()->toPlainText(), QString("changed\n"));
}

void ViewerTest::windowKeepsItsSmallestSize() {
    ViewerFixture f;
    f.dir.write("game.z80", "");
    f.viewer.open();
    const QSize designed = f.viewer.size();
    f.viewer.resize(50, 50);
    QVERIFY(f.viewer.width() >= f.viewer.minimumWidth());
    QVERIFY(f.viewer.height() >= f.viewer.minimumHeight());
    // 3500 / 15 is 233 in integer division, so the smallest size is at least 233 pixels each way.
    QVERIFY(f.viewer.minimumWidth() >= 3500 / 15);
    QVERIFY(f.viewer.minimumHeight() >= 3500 / 15);
    QVERIFY(designed.width() > f.viewer.minimumWidth());
    // The view follows the window's size.
    f.viewer.resize(designed + QSize(100, 60));
    // QTRY because the layout catches up after the resize; the window grew by 100, so the view
    // must come within 40 of its old width.
    QTRY_VERIFY(f.view()->width() > designed.width() - 40);
}

void ViewerTest::windowFitsTheScreenAtAnyScale_data() {
    QTest::addColumn<int>("fontPixels");  // the layout grows with the font
    QTest::addColumn<QSize>("left");      // the size it was left at; empty: none
    QTest::newRow("scale 1") << 13 << QSize();
    QTest::newRow("scale 2: taller than the screen") << 26 << QSize();
    // A remembered size of 3000 by 2000 must still be cut down to fit the screen.
    QTest::newRow("left larger than the screen") << 13 << QSize(3000, 2000);
}

void ViewerTest::windowFitsTheScreenAtAnyScale() {
    QFETCH(int, fontPixels);
    QFETCH(QSize, left);
    // AppFont puts the application font back in its destructor, which runs even when a failed
    // QVERIFY returns early, so later tests see the usual font.
    struct AppFont {
        QFont before = QApplication::font();
        explicit AppFont(int pixels) {
            QFont font = before;
            font.setPixelSize(pixels);
            QApplication::setFont(font);
        }
        ~AppFont() { QApplication::setFont(before); }
    } appFont(fontPixels);
    ViewerFixture f;
    f.dir.write("game.z80", "     ret\r\n");
    // An invalid QSize, as in the first two rows, leaves the remembered size alone.
    if (left.isValid()) f.viewer.setRememberedSize(left);
    f.viewer.open();
    QVERIFY(QTest::qWaitForWindowExposed(&f.viewer));
    // On failure the window's geometry is printed.
    QVERIFY2(kestrel::ui::test::wholeOnScreen(f.viewer), qPrintable(kestrel::ui::test::described(f.viewer.geometry())));
}

void ViewerTest::windowOpensAtTheSizeItWasLeft() {
    ViewerFixture f;
    f.dir.write("game.z80", "     ret\r\n");
    f.viewer.open();
    const QSize designed = f.viewer.size();
    // The remembered size starts at the designed size, follows each resize and is kept through
    // close.
    QCOMPARE(f.viewer.rememberedSize(), designed);
    const QSize chosen = designed + QSize(40, 30);
    f.viewer.resize(chosen);
    QTRY_COMPARE(f.viewer.size(), chosen);
    QCOMPARE(f.viewer.rememberedSize(), chosen);
    f.viewer.close();
    QCOMPARE(f.viewer.rememberedSize(), chosen);
    // Closing withdrew the files, so they are offered again before open() can show the window.
    f.offer();
    f.viewer.open();
    QCOMPARE(f.viewer.size(), chosen);
    // A stored size below the smallest opens at the smallest.
    f.viewer.close();
    f.viewer.setRememberedSize(QSize(10, 10));
    // A stored 10 by 10 comes back as the smallest size.
    QCOMPARE(f.viewer.rememberedSize(), f.viewer.minimumSize());
}

void ViewerTest::findLooksThroughTheText() {
    ViewerFixture f;
    // Case-sensitive indexOf puts first at the "ret" of line two and second at the "RET" inside
    // the string; "Text:" holds neither.
    f.dir.write("game.z80", "     ld a,5\r\n     ret\r\nText:\r\n     .db \"RET\",0\r\n");
    f.viewer.open();
    // The window must be active for the Ctrl+F and F3 shortcuts sent to it to arrive.
    f.viewer.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.viewer));
    auto* bar = f.viewer.findChild<QWidget*>("FindBar");
    auto* box = f.viewer.findChild<QLineEdit*>("FindText");
    auto* result = f.viewer.findChild<QLabel*>("FindResult");
    QVERIFY(!bar->isVisible());
    const QString text = f.view()->toPlainText();
    auto found = [&] {
        const QTextCursor at = f.view()->textCursor();
        // A find is read back as the selection's start and its text.
        return std::pair(at.selectionStart(), at.selectedText());
    };
    const int first = static_cast<int>(text.indexOf("ret")), second = static_cast<int>(text.indexOf("RET"));

    QTest::keyClick(&f.viewer, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(box->hasFocus());
    // Found as it is typed, whatever the case.
    QTest::keyClicks(box, "re");
    QCOMPARE(found(), std::pair(first, QString("re")));
    QTest::keyClicks(box, "t");
    QCOMPARE(found(), std::pair(first, QString("ret")));
    // F3 and Enter go on to the next, round the end; Shift+F3 goes back.
    QTest::keyClick(&f.viewer, Qt::Key_F3);
    QCOMPARE(found(), std::pair(second, QString("RET")));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(found(), std::pair(first, QString("ret")));
    QTest::keyClick(&f.viewer, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(found(), std::pair(second, QString("RET")));
    // The result label is empty while a find succeeds.
    QCOMPARE(result->text(), QString());
    // Text that is nowhere: said so, and the last find stays.
    QTest::keyClicks(box, "zz");
    QCOMPARE(result->text(), QString("Not found"));
    QCOMPARE(found(), std::pair(second, QString("RET")));
    // Escape puts the bar away; Ctrl+F brings it back for a new word.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(f.view()->hasFocus());
    QTest::keyClick(&f.viewer, Qt::Key_F, Qt::ControlModifier);
    // Reopened, the bar selects the whole of the old text, so typing replaces it.
    QCOMPARE(box->selectedText(), QString("retzz"));
}

void ViewerTest::closingWithdrawsTheFiles() {
    ViewerFixture f;
    f.dir.write("game.z80", "     ret\r\n");
    f.viewer.open();
    QVERIFY(f.viewer.isVisible());
    f.viewer.close();
    QVERIFY(!f.viewer.isVisible());
    // Closed by hand, the files are withdrawn: nothing opens them again.
    QVERIFY(!f.viewer.hasFiles());
    // With the files withdrawn, open() leaves the window hidden.
    f.viewer.open();
    QVERIFY(!f.viewer.isVisible());
}

void ViewerTest::missingFileIsAMessageInTheView() {
    ViewerFixture f;
    f.dir.write("game.lst", "9327 C9  ret\r\n");
    QWidget* modal = nullptr;
    QTimer watch;
    // Any modal box that appears during open() is recorded and closed, so it cannot block the
    // test, which then checks none came.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            modal = w;
            w->close();
        }
    });
    watch.start(10);
    f.viewer.open();  // game.z80 was never written
    watch.stop();
    QCOMPARE(modal, nullptr);
    QVERIFY(f.viewer.isVisible());
    QVERIFY(f.view()->isVisible());
    const QString shown = f.view()->toPlainText();
    // The message in the view starts with the full path of the missing file.
    QVERIFY2(shown.startsWith("Cannot show " + QString::fromStdString(f.dir.path) + "game.z80: the file is gone"),
             qPrintable(shown));
    // The other file still loads.
    f.action("loadlst")->trigger();
    // Triggering the listing replaces the message with its text.
    QTRY_COMPARE(f.view()->toPlainText(), QString("9327 C9  ret\n"));
}

void ViewerTest::withdrawnFilesAreNotOpened() {
    ViewerFixture f;
    f.dir.write("game.z80", "     ret\r\n");
    // closeViewer() withdraws the files as a close by hand does, so open() does nothing and
    // isOpen() stays false.
    f.viewer.closeViewer();  // as a new run starts
    f.viewer.open();
    QVERIFY(!f.viewer.isVisible());
    QVERIFY(!f.viewer.isOpen());
}

QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
