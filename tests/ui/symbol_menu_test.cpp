// The viewer's context menu: the items a line gets, a rename refused and
// one made, and a mark, each written to the symbol file and shown by the
// run that follows; Back and Forward across those runs; pictures of the
// bytes, in a window and in the Picture panel.
#include <QComboBox>
#include <QDockWidget>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include "picture_window.h"
#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel;
using namespace kestrel::ui;
using namespace kestrel::ui::test;

namespace {

// call 932Bh / ret / ld hl,932Fh / ret / "HELLO",0
const std::string kGame = hexProgram("CD2B93C9212F93C948454C4C4F00");

QPlainTextEdit* viewOf(ViewerWindow& viewer) { return viewer.findChild<QPlainTextEdit*>("Text1"); }

// The number of the view's first line that is the text, blanks after it
// aside; -1 for none.
int lineOf(ViewerWindow& viewer, const QString& text) {
    const QStringList lines = viewOf(viewer)->toPlainText().split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i] == text || (lines[i].startsWith(text) && lines[i].mid(text.size()).trimmed().isEmpty())) return i;
    return -1;
}

// The items of a line that holds bytes: the marks, Comment... and Show as
// Picture.
const QStringList kByteItems{"markcode", "markbytes", "markwords", "markstring", "marksprite", "comment", "picture"};
const QStringList kText{"text", "text"};  // Copy, Select All

// Opens the view's context menu on the line, as a right click does, and
// runs answer on it from inside its loop; returns what the menu held: the
// text actions' names, then the symbol file's items, "-" before a greyed one.
// A selection the view has is kept, as a right click keeps it.
QStringList onLineMenu(ViewerWindow& viewer, int line, const std::function<void(QMenu*)>& answer) {
    QPlainTextEdit* view = viewOf(viewer);
    QTextCursor cursor(view->document()->findBlockByNumber(line));
    if (!view->textCursor().hasSelection()) {
        view->setTextCursor(cursor);
        view->ensureCursorVisible();
    }
    const QPoint at = view->cursorRect(cursor).center();
    QStringList items;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        for (QAction* a : menu->actions()) {
            const QString name = a->objectName();
            if (name == "rename" || kByteItems.contains(name)) items << (a->isEnabled() ? "" : "-") + name;
            else if (!a->isSeparator()) items << "text";
        }
        answer(menu);
    });
    poll.start(10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &click);
    return items;
}

// An answer that chooses the named item, as Enter on it does.
std::function<void(QMenu*)> choose(const char* name) {
    return [name](QMenu* menu) {
        menu->setActiveAction(menu->findChild<QAction*>(name));
        QTest::keyClick(menu, Qt::Key_Return);
    };
}
void dismiss(QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); }

// Answers the next input dialog with the text.
void answerInput(const QString& text) {
    onNextModal([text](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        dialog->setTextValue(text);
        dialog->accept();
    });
}

// Answers the next input dialog with the text, and the message box that
// refuses it with OK; said takes the box's text.
void answerRefused(const QString& text, QString& said) {
    onNextModal([text, &said](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        dialog->setTextValue(text);
        onNextModal([&said](QWidget* box) {
            said = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
        });
        dialog->accept();
    });
}

// Answers the next list dialog with its item at index; offered takes its items.
void answerItem(int index, QStringList& offered) {
    onNextModal([index, &offered](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        offered = dialog->comboBoxItems();
        dialog->setTextValue(offered.value(index));
        dialog->accept();
    });
}

// The picture's rows, a set pixel '#'.
QStringList rowsOf(const QImage& picture) {
    QStringList out;
    for (int y = 0; y < picture.height(); ++y) {
        QString row;
        for (int x = 0; x < picture.width(); ++x) row += picture.pixelIndex(x, y) ? '#' : '.';
        out << row;
    }
    return out;
}

// Selects the view's lines from first to last, as a drag over them does.
void selectLines(ViewerWindow& viewer, int first, int last) {
    QPlainTextEdit* view = viewOf(viewer);
    QTextCursor selection(view->document()->findBlockByNumber(first));
    selection.setPosition(view->document()->findBlockByNumber(last).position() + 3, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
}

// Clicks the view's line, as a user does to put the cursor there.
void clickLine(ViewerWindow& viewer, int line) {
    QPlainTextEdit* view = viewOf(viewer);
    const QTextCursor cursor(view->document()->findBlockByNumber(line));
    view->verticalScrollBar()->setValue(std::max(0, line - 3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(cursor).center());
}

// The text of the line the cursor is on, without blanks around it.
QString cursorLine(ViewerWindow& viewer) { return viewOf(viewer)->textCursor().block().text().trimmed(); }

// The top of the view's line, in the view.
int heightOf(ViewerWindow& viewer, int line) {
    QPlainTextEdit* view = viewOf(viewer);
    return view->cursorRect(QTextCursor(view->document()->findBlockByNumber(line))).top();
}

// A window after a run of game.83p, its viewer open on the source.
struct RunFixture : WindowFixture {
    explicit RunFixture(bool symbolFile = true, const std::string& program = kGame) {
        dir.write("game.83p", program);
        open();
        if (!symbolFile) action("symfile")->trigger();
        select("game.83p");
        if (!startRun()) qFatal("the run did not end");
    }
    ViewerWindow& viewer() { return window->viewer(); }
    QString viewed() { return viewOf(viewer())->toPlainText(); }
};

}  // namespace

class SymbolMenuTest : public QObject {
    Q_OBJECT
private slots:
    void linesGetTheItemsTheirKindAllows();
    void itemsAreGreyedWithoutASymbolFile();
    void renameWritesTheNameAndRunsAgain();
    void renameRefusesANameGivenElsewhere_data();
    void renameRefusesANameGivenElsewhere();
    void markWritesTheRangeAndRunsAgain();
    void markCoversTheSelectedLines();
    void renameKeepsTheFileAndThePlace();
    void renameLeavesTheOtherGeneratedNames();
    void commentAddsAnEntryAboveTheLine();
    void undoPutsBackTheSymbolFile();
    void showAsPictureDrawsTheBytesFromTheLine();
    void markAsSpriteWritesTheRowsInBinary();
    void backAndForwardOutliveTheRunAgain();
    void picturePanelFollowsTheCursor();
};

void SymbolMenuTest::linesGetTheItemsTheirKindAllows() {
    RunFixture f;
    QVERIFY(f.viewer().isVisible());
    const auto items = [&](const QString& line) {
        const int number = lineOf(f.viewer(), line);
        return number < 0 ? QStringList{"no line " + line} : onLineMenu(f.viewer(), number, dismiss);
    };
    QCOMPARE(items("Label1:"), kText + QStringList{"rename"} + kByteItems);
    QCOMPARE(items("     ret"), kText + kByteItems);
    QCOMPARE(items(".org        9327h"), kText);
    QCOMPARE(items(""), kText);
    // The listing's lines stand for the same.
    f.viewer().findChild<QAction*>("loadlst")->trigger();
    QCOMPARE(items("Str1:"), kText + QStringList{"rename"} + kByteItems);
    QCOMPARE(items(" 932A   C9        ret"), kText + kByteItems);
    // A cross-reference stands for the line under its label; the summary for none.
    QCOMPARE(items(" ; address taken at 0932Bh"), kText + kByteItems);
    QCOMPARE(items(" ; Calculator:    TI-83"), kText);
    QVERIFY(f.dir.read("game.sym").find("name Label1 ; found") != std::string::npos);  // nothing written
    // A source that has other lines than the run wrote gets the text actions only.
    f.dir.write("game.z80", "; a line of mine\r\n" + f.dir.read("game.z80"));
    f.viewer().findChild<QAction*>("loadz80")->trigger();
    QVERIFY(f.viewed().startsWith("; a line of mine\n"));
    QCOMPARE(items("Label1:"), kText);
}

void SymbolMenuTest::itemsAreGreyedWithoutASymbolFile() {
    RunFixture f(false);
    QCOMPARE(onLineMenu(f.viewer(), lineOf(f.viewer(), "Label1:"), dismiss),
             kText + QStringList({"-rename", "-markcode", "-markbytes", "-markwords", "-markstring", "-marksprite",
                                  "-comment", "picture"}));
    QVERIFY(!f.dir.exists("game.sym"));
}

void SymbolMenuTest::renameWritesTheNameAndRunsAgain() {
    RunFixture f;
    const std::string before = f.dir.read("game.sym");
    // A name the symbol file cannot take is refused, with the reason.
    QString asked, refusal;
    onNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        asked = dialog->textValue();
        dialog->setTextValue("hl");
        onNextModal([&](QWidget* box) {
            refusal = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
        });
        dialog->accept();
    });
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Label1:"), choose("rename"));
    QCOMPARE(asked, QString("Label1"));
    QCOMPARE(refusal, QString("a register's name: hl"));
    QCoreApplication::processEvents();
    QCOMPARE(f.dir.read("game.sym"), before);
    QVERIFY(f.viewed().contains("Label1:"));

    onNextModal([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        dialog->setTextValue("drawPlayer");
        dialog->accept();
    });
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Label1:"), choose("rename"));
    // The user's line comes first; the next run found the rest.
    QTRY_VERIFY(f.dir.read("game.z80").find("drawPlayer:") != std::string::npos);
    QVERIFY(f.dir.read("game.sym").find("932B name drawPlayer\r\n") != std::string::npos);
    QVERIFY(f.dir.read("game.sym").find("932B name Label1") == std::string::npos);
    QTRY_COMPARE(f.status(), QString("  Done Disassembling"));
    // The viewer opens on the new source.
    QTRY_VERIFY(f.viewer().isVisible() && f.viewed().contains("     call drawPlayer"));
    QVERIFY(f.viewed().contains("drawPlayer:"));
    QVERIFY(!f.viewed().contains("Label1"));
}

void SymbolMenuTest::renameRefusesANameGivenElsewhere_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("system name") << "_puts" << "the include file gives _puts to another address";
    QTest::newRow("either case") << "_PUTS" << "the include file gives _PUTS to another address";
    QTest::newRow("generated name") << "Str1" << "Str1 already names 932Fh in this program";
    QTest::newRow("in another case") << "str1" << "str1 already names 932Fh in this program";
}

void SymbolMenuTest::renameRefusesANameGivenElsewhere() {
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    RunFixture f;
    const std::string before = f.dir.read("game.sym");
    QString said;
    answerRefused(name, said);
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Label1:"), choose("rename"));
    QCOMPARE(said, refusal);
    QCoreApplication::processEvents();
    QCOMPARE(f.dir.read("game.sym"), before);
    QVERIFY(f.viewed().contains("     call Label1"));
    QVERIFY(f.viewed().contains("Str1:"));
}

void SymbolMenuTest::markWritesTheRangeAndRunsAgain() {
    RunFixture f;
    f.viewer().findChild<QAction*>("loadlst")->trigger();
    onLineMenu(f.viewer(), lineOf(f.viewer(), " 932B   212F93    ld   hl, Str1"), choose("markbytes"));
    QTRY_VERIFY(f.dir.read("game.sym").find("932B bytes 3\r\n") != std::string::npos);
    QTRY_VERIFY(f.dir.read("game.z80").find("     .db  21h, 2Fh, 93h") != std::string::npos);
    // The viewer stays on the listing, which the run wrote again.
    QTRY_VERIFY(f.viewer().isVisible() && !f.viewed().contains("ld   hl"));
    QVERIFY(f.viewer().findChild<QAction*>("loadlst")->isChecked());
    QVERIFY(f.viewed().contains(" 932B   212F93"));
}

void SymbolMenuTest::markCoversTheSelectedLines() {
    RunFixture f;
    f.viewer().findChild<QAction*>("loadlst")->trigger();
    // From ld hl,Str1 to the ret after it: 4 bytes; the right click is on
    // the last line of the selection.
    const int first = lineOf(f.viewer(), " 932B   212F93    ld   hl, Str1");
    const int last = lineOf(f.viewer(), " 932E   C9        ret");
    QVERIFY(first >= 0 && last > first);
    selectLines(f.viewer(), first, last);
    onLineMenu(f.viewer(), last, choose("markbytes"));
    QTRY_VERIFY(f.dir.read("game.sym").find("932B bytes 4\r\n") != std::string::npos);
    QTRY_VERIFY(f.dir.read("game.z80").find("     .db  21h, 2Fh, 93h, 0C9h") != std::string::npos);
    // Without a selection a mark is the line's alone.
    QTRY_VERIFY(f.viewer().isVisible() && f.viewed().contains(" 932B   212F93C9"));
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Label1:"), choose("markwords"));
    QTRY_VERIFY(f.dir.read("game.sym").find("932B words 2\r\n") != std::string::npos);
}

void SymbolMenuTest::renameKeepsTheFileAndThePlace() {
    // call Label1 / 60 times ld a,5 / Label1: ret: the label far down the listing.
    std::string code = "CDA293";
    for (int i = 0; i < 60; ++i) code += "3E05";
    RunFixture f(true, hexProgram(code + "C9"));
    f.viewer().findChild<QAction*>("loadlst")->trigger();
    const int line = lineOf(f.viewer(), "Label1:");
    QVERIFY(line > 40);
    viewOf(f.viewer())->verticalScrollBar()->setValue(line - 7);
    const int height = heightOf(f.viewer(), line);
    QVERIFY(height > 0);
    answerInput("drawLoop");
    onLineMenu(f.viewer(), line, choose("rename"));
    QTRY_VERIFY(f.viewed().contains("drawLoop:"));
    QVERIFY(f.viewer().findChild<QAction*>("loadlst")->isChecked());
    QCOMPARE(heightOf(f.viewer(), lineOf(f.viewer(), "drawLoop:")), height);
    QCOMPARE(viewOf(f.viewer())->textCursor().blockNumber(), lineOf(f.viewer(), "drawLoop:"));
}

void SymbolMenuTest::renameLeavesTheOtherGeneratedNames() {
    // call Label1 / call Label2 / ret / ret / Label1: ret / Label2: ret
    RunFixture f(true, hexProgram("CD2E93CD2F93C9C9C9C9"));
    answerInput("first");
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Label1:"), choose("rename"));
    QTRY_VERIFY(f.viewed().contains("     call first"));
    QVERIFY(f.viewed().contains("     call Label2"));
    QVERIFY(f.viewed().contains("Label2:"));
    QVERIFY(!f.viewed().contains("Label1"));
}

void SymbolMenuTest::commentAddsAnEntryAboveTheLine() {
    RunFixture f;
    answerInput("  draws the title  ");
    onLineMenu(f.viewer(), lineOf(f.viewer(), "     ret"), choose("comment"));
    QTRY_VERIFY(f.dir.read("game.sym").find("932A comment draws the title\r\n") != std::string::npos);
    QTRY_VERIFY(f.viewed().contains("draws the title"));
    const QStringList lines = f.viewed().split('\n');
    const int comment = static_cast<int>(lines.indexOf(QRegularExpression(".*; *draws the title")));
    QVERIFY(comment >= 0 && comment + 1 < lines.size());
    QCOMPARE(lines[comment + 1].trimmed(), QString("ret"));
    // An empty comment is refused, with the reason.
    const std::string before = f.dir.read("game.sym");
    QString said;
    answerRefused("", said);
    onLineMenu(f.viewer(), lineOf(f.viewer(), "     ret"), choose("comment"));
    QCOMPARE(said, QString("the comment is empty"));
    QCOMPARE(f.dir.read("game.sym"), before);
}

void SymbolMenuTest::undoPutsBackTheSymbolFile() {
    RunFixture f;
    QAction* undo = f.viewer().findChild<QAction*>("undo");
    QVERIFY(!undo->isEnabled());
    const std::string first = f.dir.read("game.sym");
    answerInput("drawPlayer");
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Label1:"), choose("rename"));
    QTRY_VERIFY(f.viewed().contains("     call drawPlayer"));
    const std::string second = f.dir.read("game.sym");
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Str1:"), choose("markstring"));
    QTRY_VERIFY(f.dir.read("game.sym").find("932F string") != std::string::npos);
    QTRY_VERIFY(undo->isEnabled());
    // Each Undo takes back one change, newest first, and runs again.
    undo->trigger();
    QTRY_COMPARE(f.dir.read("game.sym"), second);
    QTRY_VERIFY(undo->isEnabled());
    undo->trigger();
    QTRY_COMPARE(f.dir.read("game.sym"), first);
    QTRY_VERIFY(f.viewed().contains("     call Label1"));
    QVERIFY(!undo->isEnabled());
    // Ctrl+Z is Undo.
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
}

void SymbolMenuTest::showAsPictureDrawsTheBytesFromTheLine() {
    RunFixture f(false);  // a picture needs no symbol file
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Str1:"), choose("picture"));
    auto* window = f.viewer().findChild<PictureWindow*>("Picture");
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Kestrel - Picture at 932Fh"));
    // "HELLO",0 from 932F: a set bit is black, the first bit leftmost.
    const auto rows = [window] { return rowsOf(window->picture()); };
    QCOMPARE(rows(), QStringList({".#..#...", ".#...#.#", ".#..##..", ".#..##..", ".#..####", "........"}));
    // Drawn larger than the bytes: each pixel a square of screen pixels.
    const QPixmap shown = window->findChild<QLabel*>("pictureview")->pixmap();
    QVERIFY(shown.width() >= 8 * 4 && shown.width() % 8 == 0);
    QCOMPARE(shown.height() * 8, shown.width() * 6);

    auto* width = window->findChild<QComboBox*>("picturewidth");
    QCOMPARE(width->count(), 3);
    width->setCurrentIndex(1);  // 16 pixels: two bytes a row
    QCOMPARE(rows(), QStringList({".#..#....#...#.#", ".#..##...#..##..", ".#..####........"}));
    width->setCurrentIndex(2);  // 96 pixels: a screen's row of 12 bytes, cut short
    QCOMPARE(rows().size(), 1);
    QCOMPARE(rows().first(), QString(".#..#....#...#.#.#..##...#..##...#..####........") + QString(48, '.'));
}

void SymbolMenuTest::markAsSpriteWritesTheRowsInBinary() {
    RunFixture f;
    // "HELLO",0 at 932F as a sprite two bytes wide: three rows.
    QStringList offered;
    answerItem(1, offered);
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Str1:"), choose("marksprite"));
    QCOMPARE(offered, QStringList({"8 pixels (1 byte a row)", "16 pixels (2 bytes a row)", "96 pixels (12 bytes a row)"}));
    QTRY_VERIFY(f.dir.read("game.sym").find("932F sprite 6 16\r\n") != std::string::npos);
    QTRY_VERIFY(f.viewer().isVisible() && f.viewed().contains("01001000b"));
    const QStringList rows{"     .db  01001000b, 01000101b", "     .db  01001100b, 01001100b",
                           "     .db  01001111b, 00000000b"};
    const int first = lineOf(f.viewer(), rows[0]);
    QVERIFY2(first >= 0, qPrintable(f.viewed()));
    for (int i = 1; i < rows.size(); ++i) QCOMPARE(lineOf(f.viewer(), rows[i]), first + i);
    // The listing's rows keep its columns: address, bytes, then the text.
    f.viewer().findChild<QAction*>("loadlst")->trigger();
    QVERIFY2(lineOf(f.viewer(), " 9331   4C4C      .db  01001100b, 01001100b") >= 0, qPrintable(f.viewed()));

    // The rows selected together are marked again, one byte wide.
    f.viewer().findChild<QAction*>("loadz80")->trigger();
    selectLines(f.viewer(), first, first + 2);
    answerItem(0, offered);
    onLineMenu(f.viewer(), first + 2, choose("marksprite"));
    QTRY_VERIFY(f.dir.read("game.sym").find("932F sprite 6 8\r\n") != std::string::npos);
    QTRY_VERIFY(f.viewed().contains("     .db  01001111b\n"));
    QVERIFY(f.dir.read("game.sym").find("sprite 6 16") == std::string::npos);
    QCOMPARE(lineOf(f.viewer(), "     .db  00000000b"), lineOf(f.viewer(), "     .db  01001000b") + 5);
}

void SymbolMenuTest::backAndForwardOutliveTheRunAgain() {
    RunFixture f;
    QAction* back = f.viewer().findChild<QAction*>("back");
    QAction* forward = f.viewer().findChild<QAction*>("forward");
    QPlainTextEdit* view = viewOf(f.viewer());
    // call Label1 -> Label1: and back: Forward leads to Label1: again.
    const int call = lineOf(f.viewer(), "     call Label1");
    view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(call)));
    view->moveCursor(QTextCursor::EndOfBlock);
    QTest::keyClick(view, Qt::Key_F12);
    QCOMPARE(cursorLine(f.viewer()), QString("Label1:"));
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(view->textCursor().blockNumber(), call);
    // A comment above the call moves every line after it down.
    answerInput("the start");
    onLineMenu(f.viewer(), call, choose("comment"));
    QTRY_VERIFY(f.viewed().contains("; the start"));
    QVERIFY(lineOf(f.viewer(), "     call Label1") > call);
    QVERIFY(forward->isEnabled());
    f.viewer().activateWindow();  // back from the dialog
    QTRY_COMPARE(QApplication::activeWindow(), &f.viewer());
    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(cursorLine(f.viewer()), QString("Label1:"));
    QTest::keyClick(view, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(cursorLine(f.viewer()), QString("call Label1"));
    QVERIFY(!back->isEnabled() && forward->isEnabled());
    // A rename keeps them too, by address: the label's line has its new name.
    answerInput("start");
    onLineMenu(f.viewer(), lineOf(f.viewer(), "Label1:"), choose("rename"));
    QTRY_VERIFY(f.viewed().contains("     call start"));
    view->setTextCursor(QTextCursor(view->document()->findBlockByNumber(lineOf(f.viewer(), "Str1:"))));
    f.viewer().activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f.viewer());
    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(cursorLine(f.viewer()), QString("start:"));
    // Another file shown starts them again.
    f.viewer().findChild<QAction*>("loadlst")->trigger();
    QVERIFY(!back->isEnabled() && !forward->isEnabled());
}

void SymbolMenuTest::picturePanelFollowsTheCursor() {
    RunFixture f(false);
    auto* dock = f.viewer().findChild<QDockWidget*>("picturedock");
    QAction* panel = f.viewer().findChild<QAction*>("picturepanel");
    QVERIFY(dock && panel);
    QVERIFY(!dock->isVisible());  // hidden until View > Picture
    QCOMPARE(panel->text(), QString("&Picture"));
    panel->trigger();
    QVERIFY(dock->isVisible());
    auto* picture = dock->findChild<PictureView*>();
    // A click on the line of "HELLO",0: its bytes are drawn.
    clickLine(f.viewer(), lineOf(f.viewer(), "Str1:"));
    QCOMPARE(cursorLine(f.viewer()), QString("Str1:"));
    QCOMPARE(dock->windowTitle(), QString("Picture at 932Fh"));
    QCOMPARE(rowsOf(picture->picture()),
             QStringList({".#..#...", ".#...#.#", ".#..##..", ".#..##..", ".#..####", "........"}));
    dock->findChild<QComboBox*>("picturewidth")->setCurrentIndex(1);
    QCOMPARE(rowsOf(picture->picture()), QStringList({".#..#....#...#.#", ".#..##...#..##..", ".#..####........"}));
    // On the ret before it: C9, then the string, in the width chosen.
    clickLine(f.viewer(), lineOf(f.viewer(), "Str1:") - 2);
    QCOMPARE(cursorLine(f.viewer()), QString("ret"));
    QCOMPARE(dock->windowTitle(), QString("Picture at 932Eh"));
    QCOMPARE(rowsOf(picture->picture()).first(), QString("##..#..#.#..#..."));
    // On a line of no bytes there is no picture.
    clickLine(f.viewer(), lineOf(f.viewer(), ".org        9327h"));
    QVERIFY(picture->picture().isNull());
    QCOMPARE(dock->windowTitle(), QString("Picture"));
    QCOMPARE(dock->findChild<QLabel*>("pictureview")->text(), QString("No bytes on this line"));
    // Closed, it stays closed.
    panel->trigger();
    QVERIFY(!dock->isVisible());
}

QTEST_MAIN(SymbolMenuTest)
#include "symbol_menu_test.moc"
