// The titles as the window system shows them, read back from the X server
// (xprop) on a virtual display: each reads as its caption alone, after a
// run and on the viewer.
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "application.h"
#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel::ui;
using namespace kestrel::ui::test;

namespace {

// The title the X window carries for the window manager to show.
QString shownTitle(const QWidget& window) {
    QCoreApplication::processEvents();  // sends the title to the server
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window.winId()), "_NET_WM_NAME"});
    if (!xprop.waitForFinished(5000)) return "(xprop did not answer)";
    // _NET_WM_NAME(UTF8_STRING) = "the title"
    const QString answer = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    return answer.mid(answer.indexOf('"') + 1).chopped(1);
}

}  // namespace

class TitleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void titlesAreTheCaptionsAlone();
};

void TitleTest::initTestCase() {
    if (QGuiApplication::platformName() != "xcb") QSKIP("needs an X display (xvfb-run)");
    setUpApplication();  // as the program sets itself up
}

void TitleTest::titlesAreTheCaptionsAlone() {
    WindowFixture f;
    f.dir.write("game.83p", longProgram());
    f.open();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QCOMPARE(shownTitle(*f.window), QString("Kestrel"));

    f.select("game.83p");
    f.child<QPushButton>("Command1")->click();
    QCOMPARE(f.window->windowTitle(), QString("Kestrel ...Working"));
    QVERIFY(f.waitForRun());
    QCOMPARE(shownTitle(*f.window), QString("Kestrel"));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window->viewer()));
    QCOMPARE(shownTitle(f.window->viewer()), QString("Kestrel - game.83p"));
}

QTEST_MAIN(TitleTest)
#include "title_test.moc"
