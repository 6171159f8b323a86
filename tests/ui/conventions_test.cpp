// What a user of today's desktop programs expects of the main window: File >
// Open... with the system's file dialog, Open Recent, Open Output Folder,
// Help, the keys F5, Ctrl+O, Ctrl+Q and F1, a tooltip on every option, the
// maximized state, the last program and hidden folders kept for the next
// start, a second start's file taken when the run ends, and an About that
// names the version, the licence and the data's sources.
#include <QDesktopServices>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "folder_list.h"
#include "settings/option_menu.h"
#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel;
using namespace kestrel::ui;
using namespace kestrel::ui::test;

namespace {

std::string fileText(const std::string& path) {
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

QString selectedName(const WindowFixture& f) {
    const QListWidgetItem* item = f.child<QListWidget>("File1")->currentItem();
    return item ? item->text() : QString();
}

void showActive(const WindowFixture& f) {
    f.window->show();
    f.window->activateWindow();
    if (!QTest::qWaitForWindowActive(f.window.get())) qFatal("the window does not become active");
}

}  // namespace

// Takes the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "take"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> urls;
public slots:
    void take(const QUrl& url) { urls << url; }
};

class ConventionsTest : public QObject {
    Q_OBJECT
private slots:
    void everyOptionHasItsDescriptionAsTooltip();
    void openChoosesAProgramThatOpenRecentOffersAgain();
    void nextStartSelectsTheLastProgramAndIsMaximizedAgain();
    void keysStartHelpAndOpenTheOutputFolder();
    void hiddenFoldersAreListedOnRequestAndKept();
    void secondStartDuringARunIsTakenAtItsEnd();
    void aboutNamesTheVersionLicenceAndSources();
};

void ConventionsTest::everyOptionHasItsDescriptionAsTooltip() {
    WindowFixture f;
    f.open();
    for (OptionMenuItem option : optionMenuItems()) {
        QAction* item = f.action(std::string(option.item->name).c_str());
        QVERIFY(item);
        QVERIFY(!option.item->tip.empty());
        QCOMPARE(item->toolTip(), QString::fromUtf8(std::string(option.item->tip)));
    }
    for (const char* menu : {"options", "datamenu", "printdata", "da82", "da83", "da83p"})
        QVERIFY2(f.menu(menu)->toolTipsVisible(), menu);
    // The captions name the include files the items choose.
    QCOMPARE(f.action("useti")->text(), QString("Use \"&ti83asm.inc\""));
    QCOMPARE(f.action("usesquish")->text(), QString("Use \"&squish.inc\""));
    QCOMPARE(f.action("openfile")->shortcut(), QKeySequence("Ctrl+O"));
    QCOMPARE(f.action("exit")->shortcut(), QKeySequence("Ctrl+Q"));
    QCOMPARE(f.action("help")->shortcut(), QKeySequence("F1"));
}

void ConventionsTest::openChoosesAProgramThatOpenRecentOffersAgain() {
    WindowFixture f;
    QDir(QString::fromStdString(f.dir.path)).mkdir("games");
    f.dir.write("games/game.83p", hexProgram("C9"));
    f.dir.write("other.83p", hexProgram("C9"));
    const QString game = QString::fromStdString(f.dir.path + "games/game.83p");
    f.open();
    showActive(f);
    QVERIFY(!f.menu("openrecent")->isEnabled());  // nothing opened yet

    // Open shows the system's file dialog on the folder of the lists; what
    // it gives back is opened as a given file is.
    QString dialogFolder;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) qFatal("Open shows no file dialog");
        dialogFolder = dialog->directory().absolutePath();
        dialog->reject();
    });
    f.action("openfile")->trigger();
    QCOMPARE(dialogFolder, QDir(QString::fromStdString(f.dir.path)).absolutePath());
    f.window->openFile(game);
    QCOMPARE(selectedName(f), QString("game.83p"));
    QCOMPARE(f.child<FolderList>("Dir1")->path(), QFileInfo(game).absolutePath());

    // Another program, then back to the first through Open Recent.
    f.window->openFile(QString::fromStdString(f.dir.path + "other.83p"));
    QCOMPARE(selectedName(f), QString("other.83p"));
    QVERIFY(f.menu("openrecent")->isEnabled());
    emit f.menu("openrecent")->aboutToShow();
    QCOMPARE(f.action("recent1")->text(), "&1 " + QString::fromStdString(f.dir.path) + "other.83p");
    QCOMPARE(f.action("recent2")->text(), "&2 " + game);
    f.action("recent2")->trigger();
    QCOMPARE(selectedName(f), QString("game.83p"));

    // Ctrl+Q leaves writing the settings, the recent programs among them.
    showActive(f);
    QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(f.ends, 1);
    const std::string stored = fileText(f.settingsFile);
    QVERIFY2(stored.find("Recent1=" + game.toStdString() + "\n") != std::string::npos, stored.c_str());
    QVERIFY(stored.find("Recent2=" + f.dir.path + "other.83p\n") != std::string::npos);
}

void ConventionsTest::nextStartSelectsTheLastProgramAndIsMaximizedAgain() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("C9"));
    f.dir.write("other.83p", hexProgram("C9"));
    f.open();
    f.window->openFile(QString::fromStdString(f.dir.path + "game.83p"));
    // The offscreen platform keeps no window maximized once shown: the
    // state is asked of a window not shown yet.
    f.window->setWindowState(Qt::WindowMaximized);
    f.child<QPushButton>("Command2")->click();
    QVERIFY(fileText(f.settingsFile).find("Maximized=-1\n") != std::string::npos);

    WindowFixture again;
    QFile::copy(QString::fromStdString(f.settingsFile), QString::fromStdString(again.settingsFile));
    again.open();
    QVERIFY(again.window->isMaximized());
    QCOMPARE(selectedName(again), QString("game.83p"));
    QCOMPARE(again.status(), f.status());  // what the program is, as when it was opened
    // Left unmaximized, the next start is too.
    again.window->setWindowState(Qt::WindowNoState);
    again.child<QPushButton>("Command2")->click();
    QVERIFY(fileText(again.settingsFile).find("Maximized=0\n") != std::string::npos);
}

void ConventionsTest::keysStartHelpAndOpenTheOutputFolder() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("3E05C9"));
    f.dir.write("README.md", "# Kestrel\n");
    f.helpFile = QString::fromStdString(f.dir.path + "README.md");
    f.open();
    f.action("view")->trigger();  // no viewer over the main window
    showActive(f);
    UrlCatcher desktop;

    f.select("game.83p");
    QTest::keyClick(f.window.get(), Qt::Key_F5);
    QVERIFY(f.waitForRun());
    QCOMPARE(f.status(), QString("  Done Disassembling"));
    QVERIFY(QFile::exists(QString::fromStdString(f.dir.path + "game.z80")));
    // View in Viewer off: the files are on offer, the viewer stays shut.
    QVERIFY(f.window->viewer().hasFiles());
    QVERIFY(!f.window->viewer().isVisible());

    QTest::keyClick(f.window.get(), Qt::Key_F1);
    QCOMPARE(desktop.urls, QList<QUrl>{QUrl::fromLocalFile(f.helpFile)});

    f.action("outputfolder")->trigger();
    QCOMPARE(desktop.urls.size(), 2);
    QCOMPARE(desktop.urls.last(), QUrl::fromLocalFile(QDir(QString::fromStdString(f.dir.path)).absolutePath()));

    // A help file that is not there is said on the status line.
    QFile::remove(f.helpFile);
    f.action("help")->trigger();
    QCOMPARE(desktop.urls.size(), 2);
    QCOMPARE(f.status(), "Cannot open the help file " + f.helpFile);
}

namespace {

QStringList folderNames(const WindowFixture& f) {
    QStringList names;
    for (QTreeWidgetItem* item : f.child<FolderList>("Dir1")->findItems("*", Qt::MatchWildcard | Qt::MatchRecursive))
        names << item->text(0);
    return names;
}

}  // namespace

void ConventionsTest::hiddenFoldersAreListedOnRequestAndKept() {
    WindowFixture f;
    QDir(QString::fromStdString(f.dir.path)).mkdir(".secret");
    QDir(QString::fromStdString(f.dir.path)).mkdir("games");
    f.open();
    QVERIFY(folderNames(f).contains("games"));
    QVERIFY(!folderNames(f).contains(".secret"));
    QAction* hidden = f.action("hiddenfolders");
    QCOMPARE(hidden->shortcut(), QKeySequence("Ctrl+H"));
    hidden->trigger();
    QVERIFY(hidden->isChecked());
    QVERIFY(folderNames(f).contains(".secret"));
    f.child<QPushButton>("Command2")->click();
    QVERIFY(fileText(f.settingsFile).find("HiddenFolders=-1\n") != std::string::npos);

    WindowFixture again;
    QFile::copy(QString::fromStdString(f.settingsFile), QString::fromStdString(again.settingsFile));
    again.open();
    QVERIFY(again.action("hiddenfolders")->isChecked());
    QVERIFY(folderNames(again).contains(".secret"));
    again.action("hiddenfolders")->trigger();
    QVERIFY(!folderNames(again).contains(".secret"));
    QCOMPARE(again.child<FolderList>("Dir1")->path(), f.child<FolderList>("Dir1")->path());
}

void ConventionsTest::secondStartDuringARunIsTakenAtItsEnd() {
    WindowFixture f;
    f.dir.write("long.83p", longProgram());
    f.dir.write("other.83p", hexProgram("C9"));
    f.open();
    f.action("view")->trigger();
    f.select("long.83p");
    f.child<QPushButton>("Command1")->click();
    QVERIFY(f.window->running());
    f.window->bringToFront(QString::fromStdString(f.dir.path + "other.83p"));
    QCOMPARE(selectedName(f), QString("long.83p"));
    QVERIFY(f.waitForRun());
    QCOMPARE(selectedName(f), QString("other.83p"));
    QCOMPARE(f.status(), QString("TI-83 Program"));
    QVERIFY(QFile::exists(QString::fromStdString(f.dir.path + "long.z80")));
}

void ConventionsTest::aboutNamesTheVersionLicenceAndSources() {
    WindowFixture f;
    f.open();
    f.window->show();
    f.action("about")->trigger();
    QWidget* about = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "About") about = w;
    QVERIFY(about && about->isVisible());
    const auto text = [about](const char* name) { return about->findChild<QLabel*>(name)->text(); };
    QVERIFY(text("AboutVersion").startsWith("Version "));
    QVERIFY(text("AboutLicence").startsWith("Licence: "));
    QVERIFY(text("AboutSources").contains("include files"));
    QVERIFY(text("AboutSources").contains("CrASH"));
    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY(f.window->isVisible());
}

QTEST_MAIN(ConventionsTest)
#include "conventions_test.moc"
