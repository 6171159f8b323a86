// The viewer's context menu: the items a line gets, a rename refused and
// one made, and a mark, each written to the symbol file and shown by the
// run that follows.
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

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

const QStringList kMarks{"markcode", "markbytes", "markwords", "markstring"};
const QStringList kText{"text", "text"};  // Copy, Select All

// Opens the view's context menu on the line, as a right click does, and
// runs answer on it from inside its loop; returns what the menu held: the
// text actions' names, then the symbol file's items, "-" before a greyed one.
QStringList onLineMenu(ViewerWindow& viewer, int line, const std::function<void(QMenu*)>& answer) {
    QPlainTextEdit* view = viewOf(viewer);
    QTextCursor cursor(view->document()->findBlockByNumber(line));
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    const QPoint at = view->cursorRect(cursor).center();
    QStringList items;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        for (QAction* a : menu->actions()) {
            const QString name = a->objectName();
            if (name == "rename" || kMarks.contains(name)) items << (a->isEnabled() ? "" : "-") + name;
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

// A window after a run of game.83p, its viewer open on the source.
struct RunFixture : WindowFixture {
    RunFixture(bool symbolFile = true) {
        dir.write("game.83p", kGame);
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
};

void SymbolMenuTest::linesGetTheItemsTheirKindAllows() {
    RunFixture f;
    QVERIFY(f.viewer().isVisible());
    const auto items = [&](const QString& line) {
        const int number = lineOf(f.viewer(), line);
        return number < 0 ? QStringList{"no line " + line} : onLineMenu(f.viewer(), number, dismiss);
    };
    QCOMPARE(items("Label1:"), kText + QStringList{"rename"} + kMarks);
    QCOMPARE(items("     ret"), kText + kMarks);
    QCOMPARE(items(".org        9327h"), kText);
    QCOMPARE(items(""), kText);
    // The listing's lines stand for the same.
    f.viewer().findChild<QAction*>("loadlst")->trigger();
    QCOMPARE(items("Str1:"), kText + QStringList{"rename"} + kMarks);
    QCOMPARE(items(" 932A   C9        ret"), kText + kMarks);
    // A cross-reference stands for the line under its label; the summary for none.
    QCOMPARE(items(" ; address taken at 0932Bh"), kText + kMarks);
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
             kText + QStringList({"-rename", "-markcode", "-markbytes", "-markwords", "-markstring"}));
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
    onNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        dialog->setTextValue(name);
        onNextModal([&](QWidget* box) {
            said = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
        });
        dialog->accept();
    });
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
    QTRY_VERIFY(f.viewer().isVisible() && f.viewed().contains("     .db  21h, 2Fh, 93h"));
    QVERIFY(!f.viewed().contains("ld   hl"));
}

QTEST_MAIN(SymbolMenuTest)
#include "symbol_menu_test.moc"
