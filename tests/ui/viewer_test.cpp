// The viewer on its own: what the view holds, the placeholder, loading in
// pieces, the smallest size, a file that has gone, and competing loads.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "harness.h"
#include "viewer_window.h"

using namespace kestrel;
using namespace kestrel::ui;

namespace {

// A viewer offered the files of a finished run of game.83p.
struct ViewerFixture {
    kestrel::test::TempDir dir;
    int ends = 0;
    ViewerWindow viewer{[] { QCoreApplication::processEvents(); }, [this] { ++ends; }};

    ViewerFixture() {
        viewer.offerFiles(QString::fromStdString(dir.path + "game.lst"),
                          QString::fromStdString(dir.path + "game.z80"));
    }
    QPlainTextEdit* view() { return viewer.findChild<QPlainTextEdit*>("Text1"); }
    QPlainTextEdit* placeholder() { return viewer.findChild<QPlainTextEdit*>("Text2"); }
    QAction* action(const char* name) { return viewer.findChild<QAction*>(name); }
};

}  // namespace

class ViewerTest : public QObject {
    Q_OBJECT
private slots:
    void openingShowsTheSource();
    void viewUsesAnInstalledFixedPitchFont();
    void everyLineEndsTheSameWay_data();
    void everyLineEndsTheSameWay();
    void placeholderShowsWhileLoading();
    void largeFilesComeInPieces();
    void choosingTheCheckedItemDoesNothing();
    void windowKeepsItsSmallestSize();
    void closingStopsTheLoad();
    void newerLoadReplacesAnEarlierOne();
    void missingFileEndsTheProgram();
    void withdrawnFilesAreNotOpened();
};

void ViewerTest::openingShowsTheSource() {
    ViewerFixture f;
    f.dir.write("game.z80", "     ret\r\n");
    f.dir.write("game.lst", " 9327   C9        ret\r\n");
    f.viewer.open();
    QVERIFY(f.viewer.isVisible());
    QCOMPARE(f.viewer.windowTitle(), QString("Kestrel"));
    QCOMPARE(f.view()->toPlainText(), QString("     ret\n"));
    QVERIFY(f.view()->isVisible());
    QVERIFY(!f.placeholder()->isVisible());
    QCOMPARE(f.placeholder()->toPlainText(), QString("Loading..."));
    QVERIFY(f.view()->isReadOnly());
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
    for (const char c : {'i', 'W', 'm', '.', ' '}) QCOMPARE(metrics.horizontalAdvance(QChar(c)), width);
    QCOMPARE(f.placeholder()->font(), font);
}

void ViewerTest::everyLineEndsTheSameWay_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n";
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << "a\nb\n";
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << "a\n\nb\n";
    QTest::newRow("no end on the last line") << QByteArray("a\r\nb") << "a\nb\n";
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

void ViewerTest::placeholderShowsWhileLoading() {
    ViewerFixture f;
    f.dir.write("game.z80", std::string(50, 'x') + "\r\n" + std::string(50, 'y') + "\r\n");
    bool placeholderSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (f.placeholder()->isVisible() && !f.view()->isVisible()) placeholderSeen = true;
    });
    watch.start(0);
    f.viewer.open();
    watch.stop();
    QVERIFY(placeholderSeen);
    QVERIFY(!f.placeholder()->isVisible());
}

void ViewerTest::largeFilesComeInPieces() {
    ViewerFixture f;
    std::string file;
    for (int i = 0; i < 1000; ++i) file += std::string(98, 'a' + i % 26) + "\r\n";
    f.dir.write("game.z80", file);
    int pieces = 0;
    // Emptying the view reports one character added; the pieces are larger.
    QObject::connect(f.view()->document(), &QTextDocument::contentsChange,
                     [&](int, int, int added) { pieces += added > 1; });
    f.viewer.open();
    // 100000 characters: three pieces of 32000 and the rest.
    QCOMPARE(pieces, 4);
    QCOMPARE(f.view()->toPlainText().size(), 1000 * (98 + 1));  // each line and its end
}

void ViewerTest::choosingTheCheckedItemDoesNothing() {
    ViewerFixture f;
    f.dir.write("game.z80", "source\r\n");
    f.dir.write("game.lst", "listing\r\n");
    f.viewer.open();
    f.dir.write("game.z80", "changed\r\n");
    f.action("loadz80")->trigger();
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
    QVERIFY(f.viewer.minimumWidth() >= 3500 / 15);
    QVERIFY(f.viewer.minimumHeight() >= 3500 / 15);
    QVERIFY(designed.width() > f.viewer.minimumWidth());
    // The view follows the window's size.
    f.viewer.resize(designed + QSize(100, 60));
    QTRY_VERIFY(f.view()->width() > designed.width() - 40);
}

void ViewerTest::closingStopsTheLoad() {
    ViewerFixture f;
    std::string file;
    for (int i = 0; i < 500; ++i) file += "line\r\n";
    f.dir.write("game.z80", file);
    int turns = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (++turns == 20) f.viewer.close();
    });
    closer.start(0);
    f.viewer.open();
    closer.stop();
    QVERIFY(!f.viewer.isVisible());
    QVERIFY(f.view()->toPlainText().count('\n') < 500);
    // Closed by hand, the files are withdrawn: nothing opens them again.
    QVERIFY(!f.viewer.hasFiles());
    f.viewer.open();
    QVERIFY(!f.viewer.isVisible());
}

void ViewerTest::newerLoadReplacesAnEarlierOne() {
    ViewerFixture f;
    std::string source, listing;
    for (int i = 0; i < 200; ++i) {
        source += "source\r\n";
        listing += "listing\r\n";
    }
    f.dir.write("game.z80", source);
    f.dir.write("game.lst", listing);
    bool switched = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (switched || !f.placeholder()->isVisible()) return;
        switched = true;
        f.action("loadlst")->trigger();  // while the source still loads
    });
    chooser.start(0);
    f.viewer.open();
    chooser.stop();
    QVERIFY(switched);
    QVERIFY(f.action("loadlst")->isChecked());
    QCOMPARE(f.view()->toPlainText(), QString::fromStdString(listing).remove('\r'));
}

void ViewerTest::missingFileEndsTheProgram() {
    ViewerFixture f;
    QString message, title;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            title = box->windowTitle();
            box->accept();
        }
    });
    answer.start(10);
    QGuiApplication::setApplicationDisplayName("Kestrel");
    f.viewer.open();  // game.z80 was never written
    answer.stop();
    QCOMPARE(message, QString("You shouldn't delete files while the Kestrel is running!!"));
    QCOMPARE(title, QString("Kestrel"));
    QCOMPARE(f.ends, 1);
}

void ViewerTest::withdrawnFilesAreNotOpened() {
    ViewerFixture f;
    f.dir.write("game.z80", "     ret\r\n");
    f.viewer.closeViewer();  // as a new run starts
    f.viewer.open();
    QVERIFY(!f.viewer.isVisible());
    QVERIFY(!f.viewer.isOpen());
}

QTEST_MAIN(ViewerTest)
#include "viewer_test.moc"
