// Reading the viewer by its names: Go to Definition by F12 and by
// Ctrl+click, Back and Forward, and the References panel with a click on a
// reference, after a real run.
#include <QDockWidget>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>

#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel;
using namespace kestrel::ui;
using namespace kestrel::ui::test;

namespace {

// call sub / ld hl,text / ret / sub: call _puts / jr sub / ret / text: "HI",0
const std::string kProgram = hexProgram("CD2E93213493C9" "CD0D4718FB" "C9" "484900");

// A window after a run of the program without a symbol file, its viewer
// open on the source.
struct NavigationFixture : WindowFixture {
    NavigationFixture() {
        dir.write("game.83p", kProgram);
        open();
        action("symfile")->trigger();
        select("game.83p");
        if (!startRun()) qFatal("the run did not end");
    }
    ViewerWindow& viewer() { return window->viewer(); }
    QPlainTextEdit* view() { return viewer().findChild<QPlainTextEdit*>("Text1"); }
    QListWidget* references() { return viewer().findChild<QListWidget*>("referencelist"); }
    QString title() { return viewer().findChild<QDockWidget*>("referencesdock")->windowTitle(); }
    // The text of the line the cursor is on, without its indent.
    QString cursorLine() { return view()->textCursor().block().text().trimmed(); }
    int cursorLineNumber() { return view()->textCursor().blockNumber(); }
    // Puts the cursor in the first line that holds the text, on the text's
    // last character, as a click there does; false when no line holds it.
    bool putCursorOn(const QString& text) {
        const QTextCursor found = view()->document()->find(text);
        if (found.isNull()) return false;
        QTextCursor at(view()->document());
        at.setPosition(found.selectionEnd() - 1);
        view()->setTextCursor(at);
        return true;
    }
    QStringList referenceTexts() {
        QStringList texts;
        for (int i = 0; i < references()->count(); ++i) texts << references()->item(i)->text();
        return texts;
    }
    // The name the program line "call Name" calls.
    QString calledName() {
        const QTextCursor found = view()->document()->find(QRegularExpression("call\\s+\\w+"));
        return found.selectedText().section(' ', -1).trimmed().split('\t').last();
    }
};

}  // namespace

class NavigationTest : public QObject {
    Q_OBJECT
private slots:
    void f12GoesToTheDefinitionAndBackAndForward_data();
    void f12GoesToTheDefinitionAndBackAndForward();
    void ctrlClickGoesToTheDefinition();
    void referencesListWhereALabelIsUsed();
    void clickingAReferenceGoesToItsLine();
    void listingHasTheSameNavigation();
};

void NavigationTest::f12GoesToTheDefinitionAndBackAndForward_data() {
    QTest::addColumn<QString>("from");  // where the cursor is put
    QTest::addColumn<QString>("to");    // the line F12 goes to: its start
    QTest::newRow("a label") << "call L" << "Label";
    QTest::newRow("a system name") << "call _" << "_puts";
}

void NavigationTest::f12GoesToTheDefinitionAndBackAndForward() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    NavigationFixture f;
    QAction* back = f.viewer().findChild<QAction*>("back");
    QAction* forward = f.viewer().findChild<QAction*>("forward");
    QVERIFY(!back->isEnabled() && !forward->isEnabled());

    // The cursor on the name, as a click there puts it.
    QVERIFY2(f.putCursorOn(from), qPrintable(f.view()->toPlainText()));
    const int started = f.cursorLineNumber();
    const QString used = f.cursorLine();

    QTest::keyClick(f.view(), Qt::Key_F12);
    QVERIFY2(f.cursorLineNumber() != started, qPrintable(used));
    QVERIFY2(f.cursorLine().startsWith(to), qPrintable(f.cursorLine()));
    // The definition names the name the line used.
    const QString defined = f.cursorLine().section(QRegularExpression("[:\\s]"), 0, 0);
    QVERIFY2(used.contains(defined), qPrintable(used + " / " + defined));
    const int definition = f.cursorLineNumber();
    QVERIFY(back->isEnabled());

    QTest::keyClick(f.view(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.cursorLineNumber(), started);
    QVERIFY(!back->isEnabled() && forward->isEnabled());
    QTest::keyClick(f.view(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(f.cursorLineNumber(), definition);
    QVERIFY(back->isEnabled() && !forward->isEnabled());
}

void NavigationTest::ctrlClickGoesToTheDefinition() {
    NavigationFixture f;
    const QString name = f.calledName();
    f.view()->moveCursor(QTextCursor::Start);
    QTextCursor onName(f.view()->document());
    onName.setPosition(f.view()->document()->find("call " + name).selectionEnd() - 1);
    const int started = onName.blockNumber();
    const QPoint at = f.view()->cursorRect(onName).center();
    // A plain click only moves the cursor.
    QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(f.cursorLineNumber(), started);
    QTest::mouseClick(f.view()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QCOMPARE(f.cursorLine(), name + ":");
    QTest::keyClick(f.view(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.cursorLineNumber(), started);
}

void NavigationTest::referencesListWhereALabelIsUsed() {
    NavigationFixture f;
    QVERIFY(f.viewer().findChild<QDockWidget*>("referencesdock")->isVisible());
    const QString name = f.calledName();
    QVERIFY(f.putCursorOn(name + ":"));
    QCOMPARE(f.title(), "References to " + name);
    // Called from the first line, jumped to by the jr after it.
    const QStringList said = f.referenceTexts();
    QCOMPARE(said.size(), 2);
    QVERIFY2(said[0].startsWith("called from 9327h:") && said[0].contains("call " + name), qPrintable(said[0]));
    QVERIFY2(said[1].startsWith("jumped to from 9331h:") && said[1].contains("jr"), qPrintable(said[1]));
    // The same name in a line that uses it lists the same places.
    QVERIFY(f.putCursorOn("call " + name));
    QCOMPARE(f.referenceTexts(), said);
    // A word that is no name lists nothing.
    QVERIFY(f.putCursorOn("ret"));
    QCOMPARE(f.title(), QString("References"));
    QVERIFY(f.referenceTexts().isEmpty());
}

void NavigationTest::clickingAReferenceGoesToItsLine() {
    NavigationFixture f;
    const QString name = f.calledName();
    QVERIFY(f.putCursorOn(name + ":"));
    const int label = f.cursorLineNumber();
    QListWidget* list = f.references();
    const QRect item = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QVERIFY2(f.cursorLine().startsWith("jr"), qPrintable(f.cursorLine()));
    QTest::keyClick(f.view(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f.cursorLineNumber(), label);
}

void NavigationTest::listingHasTheSameNavigation() {
    NavigationFixture f;
    const QString name = f.calledName();
    f.viewer().findChild<QAction*>("loadlst")->trigger();
    QVERIFY(f.putCursorOn("call"));
    QVERIFY(f.putCursorOn(name));
    QTest::keyClick(f.view(), Qt::Key_F12);
    QVERIFY2(f.cursorLine().endsWith(name + ":"), qPrintable(f.cursorLine()));
    QCOMPARE(f.referenceTexts().size(), 2);
}

QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
