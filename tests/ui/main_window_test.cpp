// The main window without a run: first start, menus and access keys,
// settings, browser, file information, the refusals of Start, About, the
// window's size and place, the status line, opening a file given or
// dropped, and the single instance.
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QScrollArea>
#include <QtTest>

#include "drive_list.h"
#include "folder_events.h"
#include "kestrel_version.h"
#include "elided_line.h"
#include "file_list.h"
#include "folder_list.h"
#include "single_instance.h"
#include "twips.h"
#include "viewer_window.h"
#include "window_fixture.h"

using namespace kestrel;
using namespace kestrel::ui;
using namespace kestrel::ui::test;

namespace {

// Every option item and its tick at the first start.
const std::pair<const char*, bool> kDesignTicks[] = {
    {"high", false},       {"save", false},         {"view", true},     {"finddb", true},
    {"findstrings", true}, {"dataash", true},       {"dataasd", false}, {"dataasb", false},
    {"labs", true},        {"syscalls", true},      {"trace", true},    {"symfile", true},
    {"noequates82", false},  {"useti82", true},  {"noequates", false},
    {"useti", true},       {"usesquish", false},    {"noequates83p", false},
    {"useti83p", true},    {"syntaxtasm", true},    {"syntaxspasm", false},
};

// Returns the whole file, or an empty string when it cannot be opened. A search in a missing
// settings file therefore just fails instead of erroring.
std::string fileText(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

// Replaces the settings file before the fixture opens the window, so the window reads exactly this
// text. A failed or short write aborts the whole test process through qFatal.
void writeSettings(const WindowFixture& f, const QByteArray& text) {
    QFile ini(QString::fromStdString(f.settingsFile));
    if (!ini.open(QIODevice::WriteOnly) || ini.write(text) != text.size()) qFatal("cannot write the settings");
}

// Where a control stands in the window's client area.
QRect placeOf(const WindowFixture& f, const char* name) {
    // The control's corner is mapped into the main window's coordinates, so controls with
    // different parents can be compared in one frame.
    auto* w = f.child<QWidget>(name);
    return QRect(w->mapTo(f.window.get(), QPoint(0, 0)), w->size());
}


}  // namespace

// Most slots build their own WindowFixture, so no window, settings file or folder carries over
// between tests. Each _data slot supplies rows to the slot of the same name without the suffix.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsTheDesignedMenus();
    void captionsCarryTheirAccessKeys();
    void menuCommandsFollowTheOptionRules();
    void exitButtonWritesEverySettingAndTheNextStartReadsThem();
    void exitReadsAndWritesTheSettingsFileOnce();
    void fileExitAndTheCloseBoxWriteTheSettings();
    void storedValuesKeepTheirOwnMeaning();
    void selectingAFileDescribesIt();
    void startRefusesWhatItCannotRun_data();
    void startRefusesWhatItCannotRun();
    void refreshLeavesNothingSelected();
    void folderChoiceEmptiesTheNamesButKeepsTheOrigin();
    void unreadableDriveAsksRetryOrCancel();
    void aboutHidesTheWindowsUntilClicked();
    void progressAndClockTicksShowTheirTexts();
    void everyItemHasAnAccessKeyOfItsOwn();
    void windowGrowsFromItsDesignedSize();
    void windowFitsASmallScreenAtScale2();
    void storedPlaceComesBackOnTheScreen_data();
    void storedPlaceComesBackOnTheScreen();
    void statusLineKeepsClearOfTheLinesBesideIt_data();
    void statusLineKeepsClearOfTheLinesBesideIt();
    void givenOrDroppedFileIsOpened_data();
    void givenOrDroppedFileIsOpened();
    void dragsOfOtherThingsAreRefused();
    void driveListShowsTheUsersVolumes_data();
    void driveListShowsTheUsersVolumes();
    void driveListOfThisMachineLeavesSystemMountsOut();
    void secondCopyBringsTheFirstToTheFront_data();
    void secondCopyBringsTheFirstToTheFront();
    void bringingToFrontShowsTheWindowAndItsFile();
};

// Each entry of kDesignTicks must exist, carry its designed tick and be enabled. The defaults of
// the controls, timers and derived options are then checked.
void MainWindowTest::firstStartShowsTheDesignedMenus() {
    WindowFixture f;
    f.open();
    for (const auto& [name, ticked] : kDesignTicks) {
        QVERIFY2(f.action(name), name);
        QCOMPARE(f.action(name)->isChecked(), ticked);
        QVERIFY2(f.action(name)->isEnabled(), name);
    }
    QCOMPARE(f.status(), QString());
    // This is the default .org text, shown before any file is chosen.
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString("9327"));
    QVERIFY(!f.child<QLineEdit>("Text4")->isEnabled());
    QVERIFY(f.child<QLabel>("Label2")->isHidden());
    QCOMPARE(f.child<QPushButton>("Command1")->text(), QString("&Start"));
    QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("E&xit"));
    QCOMPARE(f.window->windowTitle(), QString("Kestrel"));
    // Both timers exist but stay idle until a run or the clock starts them. Their intervals are 50
    // ms and 1000 ms.
    for (const char* t : {"Timer1", "Timer4"}) QVERIFY(!f.child<QTimer>(t)->isActive());
    QCOMPARE(f.child<QTimer>("Timer1")->interval(), 50);
    QCOMPARE(f.child<QTimer>("Timer4")->interval(), 1000);
    // options() is derived from the ticks, so the designed ticks give Find Data on, hex data and
    // the ti83asm table.
    const RunOptions options = f.window->options();
    QVERIFY(options.disassembly.findData);
    QCOMPARE(options.disassembly.dataFormat, DataFormat::Hex);
    QCOMPARE(options.ti83Equates, Ti83Equates::TiAsm);
}

// In each caption, the character after & is the access key.
void MainWindowTest::captionsCarryTheirAccessKeys() {
    WindowFixture f;
    f.open();
    const std::pair<const char*, const char*> items[] = {
        {"refreshit", "&Refresh List"}, {"about", "&About"}, {"exit", "&Exit"},
        {"high", "&High Speed"}, {"save", "&Save Unsquished File"}, {"view", "&View in Viewer"},
        {"finddb", "Find &Data"}, {"findstrings", "Find &Strings"}, {"dataash", "&Hex"},
        {"dataasd", "&Decimal"}, {"dataasb", "&Binary"}, {"labs", "Use &Labels"}, {"syscalls", "&Name System Calls"},
        {"trace", "&Trace Code"}, {"symfile", "&Use Symbol File"},
        {"noequates82", "&None"}, {"useti82", "Use &Equates"}, {"noequates", "&None"},
        {"useti", "Use \"&ti83asm.inc\""}, {"usesquish", "Use \"&squish.inc\""},
        {"noequates83p", "&None"}, {"useti83p", "Use &Equates"},
        {"syntaxtasm", "&TASM"}, {"syntaxspasm", "&spasm-ng"},
    };
    for (const auto& [name, caption] : items) QCOMPARE(f.action(name)->text(), QString(caption));
    const QList<QAction*> options = f.menu("options")->actions();
    // Use Symbol File must sit directly after Trace Code in the Options menu.
    QCOMPARE(options.indexOf(f.action("symfile")), options.indexOf(f.action("trace")) + 1);
    const std::pair<const char*, const char*> menus[] = {
        {"file", "&File"}, {"options", "&Options"}, {"datamenu", "&Data"},
        {"printdata", "&Print Data as"}, {"daequates", "&Equates"}, {"da82", "8&2"},
        {"da83", "8&3"}, {"da83p", "&83+"}, {"sourcesyntax", "S&ource Syntax"},
    };
    for (const auto& [name, caption] : menus) QCOMPARE(f.menu(name)->title(), QString(caption));
    const std::pair<const char*, const char*> labels[] = {
        {"Label1", ".org"}, {"Label2", "Unsquished File"}, {"Label3", "List File"},
        {"Label4", "Disassembled File"},
    };
    for (const auto& [name, caption] : labels) QCOMPARE(f.child<QLabel>(name)->text(), QString(caption));
}

void MainWindowTest::menuCommandsFollowTheOptionRules() {
    WindowFixture f;
    f.open();
    auto options = [&] { return f.window->options(); };

    // A choice ignores a click on its ticked item.
    f.action("useti")->trigger();
    QVERIFY(f.action("useti")->isChecked());
    QVERIFY(!f.action("usesquish")->isChecked());
    QCOMPARE(options().ti83Equates, Ti83Equates::TiAsm);
    f.action("usesquish")->trigger();
    QVERIFY(f.action("usesquish")->isChecked());
    QVERIFY(!f.action("useti")->isChecked());
    QCOMPARE(options().ti83Equates, Ti83Equates::Squish);

    // TI-83 None is a switch that greys the table items, which keep ticks.
    f.action("noequates")->trigger();
    QVERIFY(f.action("noequates")->isChecked());
    QVERIFY(!f.action("useti")->isEnabled());
    QVERIFY(!f.action("usesquish")->isEnabled());
    QVERIFY(f.action("usesquish")->isChecked());
    QCOMPARE(options().ti83Equates, Ti83Equates::None);
    // Turning None off again brings back the choice the greyed items kept, which is Squish here
    // rather than the designed TiAsm.
    f.action("noequates")->trigger();
    QVERIFY(!f.action("noequates")->isChecked());
    QVERIFY(f.action("useti")->isEnabled());
    QCOMPARE(options().ti83Equates, Ti83Equates::Squish);

    // Other calculators: None or Use.
    f.action("noequates82")->trigger();
    f.action("noequates82")->trigger();
    QVERIFY(f.action("noequates82")->isChecked());
    QVERIFY(!f.action("useti82")->isChecked());
    QVERIFY(!options().ti82Equates);
    f.action("useti83p")->trigger();
    QVERIFY(f.action("useti83p")->isChecked());
    QVERIFY(options().ti83PlusEquates);

    // Find Strings is usable only while Find Data is ticked; its tick stays.
    f.action("finddb")->trigger();
    QVERIFY(!f.action("finddb")->isChecked());
    QVERIFY(!f.action("findstrings")->isEnabled());
    QVERIFY(f.action("findstrings")->isChecked());
    QVERIFY(!options().disassembly.findData);
    QVERIFY(options().disassembly.findStrings);
    f.action("finddb")->trigger();
    QVERIFY(f.action("findstrings")->isEnabled());

    // Print Data as: exactly one of three.
    f.action("dataasb")->trigger();
    QVERIFY(f.action("dataasb")->isChecked());
    QVERIFY(!f.action("dataash")->isChecked());
    QCOMPARE(options().disassembly.dataFormat, DataFormat::Binary);
    // A second click on the ticked Binary item leaves it ticked, as with the other choices.
    f.action("dataasb")->trigger();
    QVERIFY(f.action("dataasb")->isChecked());

    // Switches flip; Save also flips Text4.
    f.action("high")->trigger();
    QVERIFY(f.action("high")->isChecked());
    f.action("view")->trigger();
    QVERIFY(!options().showViewer);
    f.action("labs")->trigger();
    QVERIFY(!options().disassembly.labels);
    f.action("syscalls")->trigger();
    QVERIFY(!options().disassembly.systemCalls);
    f.action("trace")->trigger();
    QVERIFY(!options().disassembly.traceCode);
    // Turning Trace Code off leaves Use Symbol File on; the two are independent switches.
    QVERIFY(options().useSymbolFile);
    f.action("symfile")->trigger();
    QVERIFY(!f.action("symfile")->isChecked());
    QVERIFY(!options().useSymbolFile);
    // Save also enables the unsquished-file box Text4, which is otherwise greyed.
    f.action("save")->trigger();
    QVERIFY(f.action("save")->isChecked());
    QVERIFY(options().saveUnsquished);
    QVERIFY(f.child<QLineEdit>("Text4")->isEnabled());
}

void MainWindowTest::exitButtonWritesEverySettingAndTheNextStartReadsThem() {
    WindowFixture f;
    f.open();
    // Eight clicks change eight items away from the design. The settings text below lists every
    // key in a fixed order.
    for (const char* item : {"high", "finddb", "save", "noequates", "noequates83p", "dataasd", "symfile", "syntaxspasm"})
        f.action(item)->trigger();
    f.child<QPushButton>("Command2")->click();
    QCOMPARE(f.ends, 1);
    const std::string folder = QDir(QString::fromStdString(f.dir.path)).absolutePath().toStdString();
    const std::string drive = DriveList::driveOf(QString::fromStdString(folder)).toStdString();
    const QRect place = f.window->geometry();
    const QSize viewer = f.window->viewer().rememberedSize();
    // Switches are written as -1 for on and as " 0", with a leading space, for off. Save is
    // written as True, and DataType is 2 after Decimal was chosen. The Recent entries are empty
    // because nothing was opened. WindowPlace and ViewerSize come from the live window.
    QCOMPARE(fileText(f.settingsFile),
             "[OPTIONS]\nHighSpeed=-1\nFindDb= 0\nView=-1\nSave=True\nUseTIASM= 1\nEquates= 0\n"
             "Equates82=-1\nEquates83p= 0\nLabels=-1\nFindStrings=-1\nDrive=" + drive +
                 "\nPath=" + folder + "\nDataType= 2\nSysCalls=-1\nTraceCode=-1\nSymbolFile= 0\n"
                 "SourceSyntax=spasm\nSourceReferences= 0\n" +
                 QString("WindowPlace=%1,%2,%3,%4\nViewerSize=%5,%6\nMaximized=0\n"
                         "Recent1=\nRecent2=\nRecent3=\nRecent4=\nHiddenFolders=0\n")
                     .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())
                     .arg(viewer.width()).arg(viewer.height()).toStdString());

    WindowFixture again;
    QFile::copy(QString::fromStdString(f.settingsFile), QString::fromStdString(again.settingsFile));
    again.open();
    // The changed list holds the eight clicked items plus useti83p, dataash and syntaxtasm. Those
    // three lost their ticks when their partners were chosen, so all eleven are expected flipped
    // from the design.
    for (const auto& [name, designed] : kDesignTicks) {
        const bool changed = QByteArray("high finddb save noequates noequates83p useti83p dataasd dataash symfile syntaxtasm syntaxspasm")
                                 .split(' ')
                                 .contains(name);
        QCOMPARE(again.action(name)->isChecked(), changed ? !designed : designed);
    }
    // Greying is restored from the ticks as well: Find Data off greys Find Strings, and TI-83 None
    // greys the table items.
    QVERIFY(!again.action("findstrings")->isEnabled());
    QVERIFY(!again.action("useti")->isEnabled());
    QVERIFY(again.child<QLineEdit>("Text4")->isEnabled());
    QCOMPARE(again.window->options().disassembly.dataFormat, DataFormat::Decimal);
    QCOMPARE(again.window->options().ti83Equates, Ti83Equates::None);
    QVERIFY(!again.window->options().useSymbolFile);
    // The stored folder comes back, not the start folder.
    QCOMPARE(again.child<FolderList>("Dir1")->path(), QString::fromStdString(folder));
}

// Eighteen keys, one read of the file and one new file renamed over it;
// the reader's own lines stay.
void MainWindowTest::exitReadsAndWritesTheSettingsFileOnce() {
    WindowFixture f;
    // A leading comment line and a stored Labels value, which the write at exit must keep as they
    // are.
    writeSettings(f, "; mine\n[OPTIONS]\nLabels= 0\n");
    f.open();
    // FolderEvents starts watching the fixture's home folder only after open, so only the file
    // activity caused by exit is counted.
    kestrel::test::FolderEvents events(f.home.path);
    f.child<QPushButton>("Command2")->click();
    QCOMPARE(f.ends, 1);
    const auto seen = events.seen();
    QCOMPARE(seen.at("kestrel.ini").opened, 1);
    QCOMPARE(seen.at("kestrel.ini").renamedInto, 1);
    QCOMPARE(seen.at("kestrel.ini.new").created, 1);
    // Exactly two names are touched, so no backup or other temporary file appears.
    QCOMPARE(seen.size(), std::size_t{2});
    const std::string stored = fileText(f.settingsFile);
    // rfind with position 0 is a prefix test. The reader's lines come first with Labels unchanged,
    // and the missing keys follow, starting with HighSpeed.
    QVERIFY(stored.rfind("; mine\n[OPTIONS]\nLabels= 0\nHighSpeed= 0\n", 0) == 0);
    QVERIFY(stored.find("\nViewerSize=") != std::string::npos);
}

// File > Exit and the close box each end the program. f.ends counts the ends, and each end writes
// the ticks current at that moment.
void MainWindowTest::fileExitAndTheCloseBoxWriteTheSettings() {
    WindowFixture f;
    f.open();
    f.action("high")->trigger();
    f.action("exit")->trigger();
    QCOMPARE(f.ends, 1);
    QVERIFY(fileText(f.settingsFile).find("HighSpeed=-1\n") != std::string::npos);
    // The tick is turned back off so the second write can be told apart from the first.
    f.action("high")->trigger();
    f.window->show();
    QVERIFY(f.window->close());
    QCOMPARE(f.ends, 2);
    QVERIFY(fileText(f.settingsFile).find("HighSpeed= 0\n") != std::string::npos);
}

void MainWindowTest::storedValuesKeepTheirOwnMeaning() {
    WindowFixture f;
    {
        QFile ini(QString::fromStdString(f.settingsFile));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The section name and the finddb key differ in case from what exit writes. The values are
        // unusual: 5, 1, an unknown DataType 4, and a word for HighSpeed.
        ini.write("[Options]\nfinddb=5\nView=1\nDataType=4\nEquates= 0\nHighSpeed=fast\n"
                  "Path=/no/such/folder\n");
    }
    f.open();
    const RunOptions options = f.window->options();
    QVERIFY(f.action("finddb")->isChecked());
    QVERIFY(options.disassembly.findData);  // what the tick shows
    QVERIFY(!f.action("view")->isChecked());
    QVERIFY(!options.showViewer);
    // For the unknown DataType, the Hex item is ticked while the option's format is Digits, so the
    // tick and the option differ here.
    QVERIFY(f.action("dataash")->isChecked());
    QCOMPARE(options.disassembly.dataFormat, DataFormat::Digits);
    QVERIFY(f.action("noequates")->isChecked());
    QVERIFY(!f.action("useti")->isEnabled());
    QVERIFY(!f.action("usesquish")->isEnabled());
    QCOMPARE(options.ti83Equates, Ti83Equates::None);
    QVERIFY(!f.action("high")->isChecked());
    // A stored folder that has gone leaves the browser where it started.
    QCOMPARE(f.child<FolderList>("Dir1")->path(),
             QDir(QString::fromStdString(f.dir.path)).absolutePath());

    // Exit writes what the ticks show: on as -1, the unknown data type as 0.
    f.child<QPushButton>("Command2")->click();
    // Each expected line is checked separately, so a failure names the line that is missing.
    const std::string stored = fileText(f.settingsFile);
    for (const char* line : {"FindDb=-1\n", "View= 0\n", "DataType= 0\n", "Equates= 0\n", "HighSpeed= 0\n"})
        QVERIFY2(stored.find(line) != std::string::npos, line);
}

void MainWindowTest::selectingAFileDescribesIt() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("C9"));
    // A dotted name, a TI-83+ file with a plus body, a TI-83 body and an 82P holding an 85 header,
    // followed by names that are not programs.
    f.dir.write("my.prog.8xp", kestrel::test::linkFile("83", kestrel::test::plusBody("\xC9\x30"), true));
    f.dir.write("squish.83p", kestrel::test::linkFile("83", std::string("\xAF\xC9", 2)));
    f.dir.write("other.82P", kestrel::test::linkFile("85", "C9"));
    f.dir.write("notes.txt", "not a program");
    // Group and application files are listed without their contents being read, while notes.txt is
    // left out.
    f.dir.write("songs.8xg", "a group: listed, read when started");
    f.dir.write("chem.8Xk", "**TIFL**: an application, listed in any case");
    f.open();

    auto* list = f.child<QListWidget>("File1");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    // The list is sorted by name and keeps each extension's own case.
    QCOMPARE(shown, QStringList({"chem.8Xk", "game.83p", "my.prog.8xp", "other.82P", "songs.8xg", "squish.83p"}));

    f.select("game.83p");
    QCOMPARE(f.status(), QString("TI-83 Program"));
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString("9327"));
    QCOMPARE(f.child<QLineEdit>("Text2")->text(), QString("game.lst"));
    QCOMPARE(f.child<QLineEdit>("Text3")->text(), QString("game.z80"));
    QCOMPARE(f.child<QLineEdit>("Text4")->text(), QString("game.txt"));
    // For a plain program, the unsquished-file box stays hidden.
    QVERIFY(f.child<QLineEdit>("Text4")->isHidden());

    f.select("my.prog.8xp");
    QCOMPARE(f.status(), QString("TI-83+ Program      ION File"));
    // The TI-83+ ION file gets its own .org. The list name drops everything from the first dot, so
    // my.prog.8xp gives my.lst.
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString("9D95"));
    QCOMPARE(f.child<QLineEdit>("Text2")->text(), QString("my.lst"));

    f.select("squish.83p");
    // This body makes the unsquished box and its label appear.
    QVERIFY(!f.child<QLineEdit>("Text4")->isHidden());
    QVERIFY(!f.child<QLabel>("Label2")->isHidden());

    // An 82P holding an 85 header is not described: the status is empty, .org returns to the
    // default and Text4 is hidden.
    f.select("other.82P");
    QCOMPARE(f.status(), QString());
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString("9327"));
    QVERIFY(f.child<QLineEdit>("Text4")->isHidden());
}

// Each row gives a file to select (empty means none), a list name to type (empty means keep the
// suggested one) and the expected start of the status.
void MainWindowTest::startRefusesWhatItCannotRun_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("status");
    QTest::newRow("nothing selected") << QString() << QString() << "Please select a file!";
    QTest::newRow("invalid file") << "other.83p" << QString() << "Not a valid file!";
    // "game" has no dot, and "game.83p" is the input's own name; Start refuses both.
    QTest::newRow("name without a dot") << "game.83p" << "game" << " Invalid File Name";
    QTest::newRow("name of the input") << "game.83p" << "game.83p" << " Invalid File Name";
}

void MainWindowTest::startRefusesWhatItCannotRun() {
    QFETCH(QString, select);
    QFETCH(QString, listName);
    QFETCH(QString, status);
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("C9"));
    f.dir.write("other.83p", kestrel::test::linkFile("85", "C9"));
    f.open();
    if (!select.isEmpty()) f.select(select);
    if (!listName.isEmpty()) f.child<QLineEdit>("Text2")->setText(listName);
    f.child<QPushButton>("Command1")->click();
    // Only the start of the status is compared, because a cause may follow it.
    QVERIFY2(f.status().startsWith(status), qPrintable(f.status()));  // the cause may follow
    // Never busy, no clock, no settings written.
    QVERIFY(f.child<QPushButton>("Command1")->isEnabled());
    QVERIFY(!f.child<QTimer>("Timer4")->isActive());
    QCOMPARE(f.child<QLabel>("Label6")->text(), QString());
    // No settings file exists afterwards, so the refusal comes before anything a run would write.
    QVERIFY(!QFile::exists(QString::fromStdString(f.settingsFile)));
}

void MainWindowTest::refreshLeavesNothingSelected() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("C9"));
    f.open();
    f.select("game.83p");
    // An empty file written after the list was read appears only through Refresh. It is listed
    // because of its extension, which gives a count of 2.
    f.dir.write("late.8xp", "");
    f.action("refreshit")->trigger();
    auto* list = f.child<QListWidget>("File1");
    QCOMPARE(list->count(), 2);
    // Refresh clears the selection and the name boxes, so Start is refused as if nothing had been
    // chosen.
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString());
    QCOMPARE(f.child<QLineEdit>("Text2")->text(), QString());
    QCOMPARE(f.status(), QString());
    f.child<QPushButton>("Command1")->click();
    QCOMPARE(f.status(), QString("Please select a file!"));
}

void MainWindowTest::folderChoiceEmptiesTheNamesButKeepsTheOrigin() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("C9"));
    QDir(QString::fromStdString(f.dir.path)).mkdir("sub");
    f.open();
    f.select("game.83p");
    // A typed .org that the folder change below must not clear.
    f.child<QLineEdit>("Text1")->setText("ABCD");
    auto* folders = f.child<FolderList>("Dir1");
    // setPath returns true for an existing folder. Choosing it empties the file list and the list
    // name but keeps .org.
    QVERIFY(folders->setPath(QString::fromStdString(f.dir.path + "sub")));
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString("ABCD"));
    QCOMPARE(f.child<QLineEdit>("Text2")->text(), QString());
    QCOMPARE(f.status(), QString());
    QCOMPARE(f.child<QListWidget>("File1")->count(), 0);
}

void MainWindowTest::unreadableDriveAsksRetryOrCancel() {
    WindowFixture f;
    f.open();
    auto* drives = f.child<DriveList>("Drive1");
    const QString before = drives->drive();
    const QString folder = f.child<FolderList>("Dir1")->path();
    // An entry for a volume that does not exist, so choosing it cannot be read.
    drives->addItem("/no-such-volume");

    QStringList titles;
    int boxes = 0;
    // The handler is a std::function so that it can re-arm itself through onNextModal for the
    // second box.
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        titles << box->windowTitle();
        QCOMPARE(box->text(), QString("Could not read from\ndrive /no-such-volume/"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        // The first box is answered Retry, which fails again and shows a second box. That one is
        // answered Cancel.
        if (++boxes == 1) {
            box->button(QMessageBox::Retry)->click();
            onNextModal(answer);  // the drive is still unreadable
        } else {
            box->button(QMessageBox::Cancel)->click();
        }
    };
    onNextModal(answer);
    drives->setDrive("/no-such-volume");
    QCOMPARE(boxes, 2);
    QCOMPARE(titles.first(), QString("Error : /no-such-volume/"));
    // Cancel restores the drive and the folder that were shown before.
    QCOMPARE(drives->drive(), before);
    QCOMPARE(f.child<FolderList>("Dir1")->path(), folder);
}

void MainWindowTest::aboutHidesTheWindowsUntilClicked() {
    WindowFixture f;
    f.open();
    f.window->show();
    f.action("about")->trigger();
    // About hides the main window while it is up.
    QVERIFY(!f.window->isVisible());
    QWidget* about = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "About" && w->isVisible()) about = w;
    QVERIFY(about);
    QCOMPARE(about->findChild<QLabel*>("AboutName")->text(), QString("Kestrel"));
    QVERIFY(about->findChild<QLabel*>("AboutVersion")->text().contains(KESTREL_VERSION));
    QVERIFY(!about->findChild<QLabel*>("AboutPurpose")->text().isEmpty());
    // The data line shows the table folder's path after cleanPath, so doubled or trailing
    // separators are gone.
    QCOMPARE(about->findChild<QLabel*>("AboutData")->text(),
             "Data files: " + QDir::cleanPath(QString::fromStdString(f.tableDir)));
    // A click anywhere on About closes it and shows the main window again.
    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY(!about->isVisible());
    QVERIFY(f.window->isVisible());
}

void MainWindowTest::progressAndClockTicksShowTheirTexts() {
    WindowFixture f;
    f.open();
    // Reading the fields as PC, start, end, pass and flag: PC is 37 bytes past a start of 9D95h,
    // and 9D95h + 25h = 9DBAh. That gives the status in hex with an h suffix and 37 % of the
    // 100-byte span.
    f.window->showProgress(RunProgress{0x9D95 + 37, 0x9D95, 0x9D95 + 100, 1, true});
    QCOMPARE(f.status(), QString("PC Address = 9DBAh"));
    QCOMPARE(f.child<QLabel>("Label7")->text(), QString(" 37 % Done      Pass 1"));
    // Outside the passes the progress line is empty and the status stays.
    f.window->showProgress(RunProgress{0x9D95 + 37, 0x9D95, 0x9D95 + 100, 0, true});
    QCOMPARE(f.status(), QString("PC Address = 9DBAh"));
    QCOMPARE(f.child<QLabel>("Label7")->text(), QString());

    f.window->startClock();
    QCOMPARE(f.child<QLabel>("Label6")->text(), QString("Time: 0:00"));
    // Waits up to 3 s for the 1 s timer to tick once. The timer is then stopped so no tick lands
    // after the test.
    QTRY_COMPARE_WITH_TIMEOUT(f.child<QLabel>("Label6")->text(), QString("Time: 0:01"), 3000);
    f.child<QTimer>("Timer4")->stop();
}

namespace {

// The access keys of a group of captions must differ.
void expectOwnAccessKeys(const QStringList& captions, const QString& where) {
    // Holds the combined key codes already used in this group; a repeat fails.
    QSet<int> taken;
    for (const QString& caption : captions) {
        // mnemonic gives the Alt+letter sequence of the caption's & key, or an empty sequence when
        // there is none.
        const QKeySequence key = QKeySequence::mnemonic(caption);
        const QString what = where + ": " + caption;
        QVERIFY2(!key.isEmpty(), qPrintable(what + " has no access key"));
        QVERIFY2(!taken.contains(key[0].toCombined()), qPrintable(what + " takes a key already taken"));
        taken.insert(key[0].toCombined());
    }
}

// Menu titles and push buttons form one group, since Alt reaches both from the window. Each menu's
// items form their own group, and separators are skipped because they have no caption.
void expectOwnAccessKeys(QMainWindow& window) {
    QStringList top;
    for (QAction* a : window.menuBar()->actions()) top << a->text();
    for (QPushButton* b : window.findChildren<QPushButton*>()) top << b->text();
    expectOwnAccessKeys(top, window.objectName());
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        QStringList items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) items << a->text();
        expectOwnAccessKeys(items, menu->objectName());
    }
}

}  // namespace

void MainWindowTest::everyItemHasAnAccessKeyOfItsOwn() {
    WindowFixture f;
    f.open();
    // Each menu's items, and a window's menu titles with its buttons.
    expectOwnAccessKeys(*f.window);
    // The viewer window must follow the same rules as the main window.
    expectOwnAccessKeys(f.window->viewer());
    // The keys work: Alt+S is Start, here with nothing selected.
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTest::keyClick(f.window.get(), Qt::Key_S, Qt::AltModifier);
    // QTRY is used because the button's access key clicks it only after a short delay.
    QTRY_COMPARE(f.status(), QString("Please select a file!"));  // a button's key clicks it shortly after
    QTest::keyClick(f.window.get(), Qt::Key_X, Qt::AltModifier);
    // Alt+X is the Exit button, which ends the program once.
    QTRY_COMPARE(f.ends, 1);
}

void MainWindowTest::windowGrowsFromItsDesignedSize() {
    WindowFixture f;
    f.open();
    // The clock is started and then stopped so its label keeps text. Together with the long
    // status, this gives the bottom row content before anything is measured.
    f.window->startClock();
    f.child<QTimer>("Timer4")->stop();
    f.window->setStatus(std::string(200, 'x'));
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // The designed size is the first and the smallest.
    const QSize designed = f.window->size();
    QCOMPARE(designed, f.window->minimumSize());
    // Twips turns design units into pixels at the scale taken from the font height. The client
    // area is 7035 by 2625 units.
    const Twips tw(layoutScale(f.window->fontMetrics().height()));
    QCOMPARE(f.window->centralWidget()->size(), QSize(tw.px(7035), tw.px(2625)));
    struct Moves {
        const char* name;
        // How far each edge moves when the window grows by dx and dy. Zero means it stays put.
        int left, right, top, bottom;  // how far each edge moves
    };
    const int dx = 300, dy = 200;
    // Drive and folder lists widen by 90 of the 300 pixels, and the file list shifts by 90 and
    // widens to 180. The name boxes stretch from 180 to the full dx, and the right-hand column
    // moves by dx. Only Dir1 and File1 grow downward, while the bottom row moves down by dy.
    const Moves moves[] = {
        {"Drive1", 0, 90, 0, 0},       {"Dir1", 0, 90, 0, dy},        {"File1", 90, 180, 0, dy},
        {"Label3", 180, 180, 0, 0},    {"Text2", 180, dx, 0, 0},      {"Text3", 180, dx, 0, 0},
        {"Label1", dx, dx, 0, 0},      {"Text1", dx, dx, 0, 0},       {"Command1", dx, dx, 0, 0},
        {"Command2", dx, dx, 0, 0},    {"Label5", 0, dx, dy, dy},     {"Label6", dx, dx, dy, dy},
    };
    std::map<std::string, QRect> before;
    for (const Moves& m : moves) before[m.name] = placeOf(f, m.name);
    f.window->resize(designed + QSize(dx, dy));
    QTRY_COMPARE(f.window->size(), designed + QSize(dx, dy));
    // Waits for the layout to catch up with the resize before the edges are compared.
    QTRY_COMPARE(placeOf(f, "Command1").left(), before["Command1"].left() + dx);
    for (const Moves& m : moves) {
        const QRect was = before[m.name], now = placeOf(f, m.name);
        QVERIFY2(now.left() == was.left() + m.left && now.right() == was.right() + m.right &&
                     now.top() == was.top() + m.top && now.bottom() == was.bottom() + m.bottom,
                 qPrintable(QString(m.name) + ": " + described(was) + " -> " + described(now)));
    }
    // Never below the designed size.
    f.window->resize(100, 100);
    QTRY_COMPARE(f.window->size(), designed);
}

void MainWindowTest::windowFitsASmallScreenAtScale2() {
    // The offscreen platform's screen is 800x600: at scale 2 the designed
    // size is larger, and the controls scroll within the screen.
    struct LargeFont {
        // The font in use before is captured at construction. The destructor restores it even when
        // a failed check returns early, so later tests keep the normal font.
        QFont before = QApplication::font();
        LargeFont() {
            QFont large = before;
            // A 26-pixel font gives scale 2, which pushes the designed size past the 800x600
            // offscreen screen.
            large.setPixelSize(26);
            QApplication::setFont(large);
        }
        ~LargeFont() { QApplication::setFont(before); }
    } largeFont;
    WindowFixture f;
    f.open();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QVERIFY2(wholeOnScreen(*f.window), qPrintable(described(f.window->geometry())));
    auto* scroll = f.child<QScrollArea>("controlscroll");
    QVERIFY(scroll);
    // Start, Exit and .org can each be brought into view and used.
    for (const char* name : {"Command1", "Command2", "Text1"}) {
        auto* control = f.child<QWidget>(name);
        // ensureWidgetVisible scrolls the area. The control's rectangle, mapped into the viewport,
        // must then lie wholly inside it.
        scroll->ensureWidgetVisible(control);
        const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown), name);
    }
    // Start still works from within the scroll area.
    f.child<QPushButton>("Command1")->click();
    QCOMPARE(f.status(), QString("Please select a file!"));
}

void MainWindowTest::storedPlaceComesBackOnTheScreen_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QPoint>("corner");  // (-1, -1): wherever keeps it on the screen
    QTest::addColumn<QSize>("size");     // 0 x 0: the designed size; invalid: what the screen holds
    QTest::newRow("as it was left") << QByteArray("60,80,600,300") << QPoint(60, 80) << QSize(600, 300);
    QTest::newRow("smaller than designed") << QByteArray("60,80,50,40") << QPoint(60, 80) << QSize(0, 0);
    QTest::newRow("off the screen") << QByteArray("5000,4000,600,300") << QPoint(-1, -1) << QSize(600, 300);
    QTest::newRow("above the screen") << QByteArray("60,-500,600,300") << QPoint(-1, -1) << QSize(600, 300);
    // An invalid size means only that the window must fit on the screen; its exact size is not
    // compared.
    QTest::newRow("larger than the screen") << QByteArray("0,0,3000,2000") << QPoint(-1, -1) << QSize();
    // Text that cannot be parsed, or a place with too few numbers, gives the designed size at a
    // centred position.
    QTest::newRow("garbled: centred") << QByteArray("here") << QPoint(-1, -1) << QSize(0, 0);
    QTest::newRow("three numbers: centred") << QByteArray("1,2,3") << QPoint(-1, -1) << QSize(0, 0);
}

void MainWindowTest::storedPlaceComesBackOnTheScreen() {
    QFETCH(QByteArray, stored);
    QFETCH(QPoint, corner);
    QFETCH(QSize, size);
    WindowFixture f;
    writeSettings(f, "[OPTIONS]\nWindowPlace=" + stored + "\n");
    f.open();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QRect place = f.window->geometry();
    // A corner of (-1, -1) skips the position check. A size of 0 x 0 expects the minimum size, and
    // an invalid size skips the size check.
    if (corner != QPoint(-1, -1)) QCOMPARE(place.topLeft(), corner);
    if (size == QSize(0, 0)) QCOMPARE(place.size(), f.window->minimumSize());
    else if (size.isValid()) QCOMPARE(place.size(), size);
    QVERIFY2(wholeOnScreen(*f.window), qPrintable(described(place)));
}

void MainWindowTest::statusLineKeepsClearOfTheLinesBesideIt_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("clock");
    QTest::addColumn<bool>("progress");
    // fits says whether the whole status is shown unshortened.
    QTest::addColumn<bool>("fits");
    const QString longText = "cannot read the instruction table /home/user/programs/kestrel/data/tasm80.tab";
    QTest::newRow("short, beside the clock") << "TI-83 Program" << true << false << true;
    QTest::newRow("long, beside the clock") << longText << true << false << false;
    QTest::newRow("long, beside the progress line") << longText << true << true << false;
    // With neither the clock nor the progress line showing, the status may use the whole row, so
    // the same long text fits.
    QTest::newRow("long, alone on its row: all of the row") << longText << false << false << true;
    QTest::newRow("longer than the row") << QString(300, 'W') << false << false << false;
}

void MainWindowTest::statusLineKeepsClearOfTheLinesBesideIt() {
    QFETCH(QString, status);
    QFETCH(bool, clock);
    QFETCH(bool, progress);
    QFETCH(bool, fits);
    WindowFixture f;
    f.open();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // The clock is started and then stopped, so its label holds a text the status must keep clear
    // of.
    if (clock) {
        f.window->startClock();
        f.child<QTimer>("Timer4")->stop();
    }
    if (progress) f.window->setProgressLine(" 37 % Done      Pass 1");
    f.window->setStatus(status.toStdString());
    // Lets the layout and the eliding run before anything is measured.
    QCoreApplication::processEvents();

    auto* line = f.child<ElidedLine>("Label5");
    // text() keeps the full status, while shownText() is what is drawn, possibly shortened.
    QCOMPARE(line->text(), status);  // the whole text stays the status
    const QRect shownAt = placeOf(f, "Label5");
    QVERIFY(shownAt.right() < f.window->centralWidget()->width());
    for (const char* beside : {"Label6", "Label7"}) {
        const auto* other = f.child<QLabel>(beside);
        // Only a neighbour that shows text needs the status to end before it.
        if (!other->text().isEmpty()) QVERIFY2(shownAt.right() < placeOf(f, beside).left(), beside);
    }
    QCOMPARE(line->shownText() == status, fits);
    // The tooltip carries the full status only when the shown text is cut.
    QCOMPARE(line->toolTip(), fits ? QString() : status);
    // A cut text ends in the ellipsis character U+2026.
    if (!fits) QVERIFY(line->shownText().endsWith(QChar(0x2026)));

    // A wider window shows more of it.
    const int shownBefore = line->shownText().size();
    // The window is widened by 400 pixels. A text that fits stays whole; a cut one must show more
    // characters than before.
    f.window->resize(f.window->size() + QSize(400, 0));
    QTRY_VERIFY(fits ? line->shownText() == status : line->shownText().size() > shownBefore);
}

// Every case runs twice: once as a start argument and once as a dropped file.
void MainWindowTest::givenOrDroppedFileIsOpened_data() {
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QString>("target");   // within the fixture's folder
    QTest::addColumn<QString>("folder");   // the folder list's place after
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("status");
    for (const bool dropped : {false, true}) {
        const char* way = dropped ? "dropped" : "given";
        QTest::addRow("%s: a program", way) << dropped << "sub/game.83p" << "sub" << "game.83p" << "TI-83 Program";
        QTest::addRow("%s: a folder", way) << dropped << "sub" << "sub" << "" << "";
        // An empty folder means the fixture's own folder, because absoluteFilePath("") is the base
        // folder itself. The gone file leaves the browser there with an error status.
        QTest::addRow("%s: a file that is gone", way)
            << dropped << "gone.83p" << "" << "" << "Cannot read gone.83p: No such file or directory";
        QTest::addRow("%s: no program", way)
            << dropped << "sub/notes.txt" << "sub" << "" << "notes.txt is not a .83p, .82p or .8xp program";
    }
}

void MainWindowTest::givenOrDroppedFileIsOpened() {
    QFETCH(bool, dropped);
    QFETCH(QString, target);
    QFETCH(QString, folder);
    QFETCH(QString, selected);
    QFETCH(QString, status);
    WindowFixture f;
    QDir base(QString::fromStdString(f.dir.path));
    base.mkdir("sub");
    f.dir.write("sub/game.83p", hexProgram("C9"));
    f.dir.write("sub/notes.txt", "not a program");
    const QString path = base.absoluteFilePath(target);
    // A given file is set before open, so the window opens it at start.
    if (!dropped) f.openFile = path;
    f.open();
    if (dropped) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The drag must be accepted on entering before the drop is sent.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &drop);
    }
    QCOMPARE(f.child<FolderList>("Dir1")->path(), QDir::cleanPath(base.absoluteFilePath(folder)));
    QCOMPARE(f.child<FileList>("File1")->selectedName(), selected);
    QCOMPARE(f.status(), status);
    if (!selected.isEmpty()) QCOMPARE(f.child<QLineEdit>("Text3")->text(), QString("game.z80"));
}

void MainWindowTest::dragsOfOtherThingsAreRefused() {
    WindowFixture f;
    f.dir.write("a.83p", hexProgram("C9"));
    f.dir.write("b.83p", hexProgram("C9"));
    f.open();
    const QString folder = QString::fromStdString(f.dir.path);
    // Each QMimeData made here is owned by the unique_ptr array below, which frees it.
    auto urls = [](const QList<QUrl>& list) {
        auto* data = new QMimeData;
        data->setUrls(list);
        return data;
    };
    auto* text = new QMimeData;
    text->setText(folder + "a.83p");
    // Three offers are refused: two files at once, a non-local URL and plain text naming a file.
    const std::unique_ptr<QMimeData> offers[] = {
        std::unique_ptr<QMimeData>(
            urls({QUrl::fromLocalFile(folder + "a.83p"), QUrl::fromLocalFile(folder + "b.83p")})),
        std::unique_ptr<QMimeData>(urls({QUrl("https://example.org/game.83p")})),
        std::unique_ptr<QMimeData>(text),
    };
    for (const auto& data : offers) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.window.get(), &enter);
        QVERIFY(!enter.isAccepted());
    }
    // The name boxes take no drop either: it goes to the window.
    QVERIFY(!f.child<QLineEdit>("Text2")->acceptDrops());
}

void MainWindowTest::driveListShowsTheUsersVolumes_data() {
    QTest::addColumn<QStringList>("mounts");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QStringList>("volumes");
    // System mounts such as /proc, /sys, /dev, /run/user, /boot/efi and /snap are dropped, and
    // /home gives way to the home folder. Media mounts and both /mnt and /mnt/share are kept, and
    // the result is in sorted order.
    QTest::newRow("desktop") << QStringList{"/", "/proc", "/sys", "/dev", "/dev/shm", "/run", "/run/user/1000",
                                            "/boot/efi", "/home", "/snap/core/123", "/media/ann/USB STICK",
                                            "/run/media/ann/CALC", "/mnt/share", "/mnt"}
                             << "/home/ann"
                             << QStringList{"/", "/home/ann", "/media/ann/USB STICK", "/mnt", "/mnt/share",
                                            "/run/media/ann/CALC"};
    // The home folder is listed even though it is not itself a mount, and the file mount
    // /etc/hosts is dropped.
    QTest::newRow("container") << QStringList{"/", "/proc", "/etc/hosts", "/dev/shm"} << "/root"
                               << QStringList{"/", "/root"};
    // A trailing slash is removed, and an empty home adds nothing.
    QTest::newRow("no home") << QStringList{"/", "/media/usb/"} << "" << QStringList{"/", "/media/usb"};
    QTest::newRow("home is the root") << QStringList{"/"} << "/" << QStringList{"/"};
    // Names that only start like a media folder are not media: prefixes match whole path parts
    // only.
    QTest::newRow("look-alike names") << QStringList{"/", "/mediaserver", "/mnt2", "/run/mediad"} << "/home/ann"
                                      << QStringList{"/", "/home/ann"};
}

void MainWindowTest::driveListShowsTheUsersVolumes() {
    QFETCH(QStringList, mounts);
    QFETCH(QString, home);
    QFETCH(QStringList, volumes);
    QCOMPARE(DriveList::userVolumes(mounts, home), volumes);
    // A folder belongs to the deepest volume it lies in.
    const std::pair<const char*, const char*> holders[] = {
        {"/home/ann/progs", "/home/ann"},
        {"/home/annex", "/"},
        {"/media/ann/USB STICK/games", "/media/ann/USB STICK"},
        {"/mnt/share/x", "/mnt/share"},
        {"/mnt/other", "/mnt"},
        {"/proc/1", "/"},
    };
    const QStringList desktop = {"/", "/home/ann", "/media/ann/USB STICK", "/mnt", "/mnt/share"};
    for (const auto& [folder, drive] : holders) QCOMPARE(DriveList::volumeOf(folder, desktop), QString(drive));
}

void MainWindowTest::driveListOfThisMachineLeavesSystemMountsOut() {
    WindowFixture f;
    f.open();
    auto* drives = f.child<DriveList>("Drive1");
    QStringList shown;
    for (int i = 0; i < drives->count(); ++i) shown << drives->itemText(i);
    // Whatever this machine mounts, every shown entry must be the root, the home folder or a media
    // or /mnt mount.
    QVERIFY(shown.contains("/"));
    QVERIFY(shown.contains(QDir::homePath()));
    for (const QString& drive : shown) {
        const bool media = drive.startsWith("/media/") || drive.startsWith("/run/media/") || drive == "/mnt" ||
                           drive.startsWith("/mnt/");
        QVERIFY2(drive == "/" || drive == QDir::homePath() || media, qPrintable(drive));
    }
}

void MainWindowTest::secondCopyBringsTheFirstToTheFront_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("firstListens");
    QTest::addColumn<QString>("passed");  // relative to the second copy's folder
    QTest::newRow("no file") << QStringList() << true << QString();
    QTest::newRow("a file") << QStringList{"game.83p"} << true << "game.83p";
    // The argument is resolved against the second copy's working folder and cleaned, so sub/..
    // disappears.
    QTest::newRow("a file in a folder") << QStringList{"sub/../game.83p"} << true << "game.83p";
    // A newline inside a name must reach the first copy intact.
    QTest::newRow("a line end in the name") << QStringList{"odd\nname.83p"} << true << "odd\nname.83p";
    // The lock is held but nobody listens, as with a first copy that hung.
    QTest::newRow("the first does not answer") << QStringList() << false << QString();
}

void MainWindowTest::secondCopyBringsTheFirstToTheFront() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, firstListens);
    QFETCH(QString, passed);
    QTemporaryDir runtime, work;
    // The runtime folder is pointed at a fresh folder, which keeps the lock and channel private to
    // this test. The second copy inherits it, because systemEnvironment is read after this call.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    SingleInstance first;
    // A plain lock file in the same folder, held without listening, stands in for the hung copy.
    QLockFile lockOnly(runtime.path() + "/kestrel.lock");  // a copy that took the lock and hung
    QVERIFY(firstListens ? first.claim() : lockOnly.tryLock(0));
    QSignalSpy requests(&first, &SingleInstance::openRequested);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(work.path());
    second.start(KESTREL_PROGRAM, arguments);
    // Waits up to 15 s for the second copy to exit on its own.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 15000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    if (!firstListens) {
        // With no answer, the second copy exits with code 1 and a message on standard error, and
        // no request arrives.
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains("does not answer"));
        QCOMPARE(requests.size(), 0);
        return;
    }
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(requests.size(), 1);
    // The first copy receives one request: the absolute path under the second copy's folder, or an
    // empty string when no file was given.
    QCOMPARE(requests.first().first().toString(), passed.isEmpty() ? QString() : QDir(work.path()).filePath(passed));
    // Releases the claim so that the next row can claim again.
    first.release();
}

void MainWindowTest::bringingToFrontShowsTheWindowAndItsFile() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("C9"));
    f.open();
    f.window->showMinimized();
    // Bringing the window to the front undoes the minimizing and opens the passed file, as a given
    // file is opened.
    f.window->bringToFront(QString::fromStdString(f.dir.path) + "game.83p");
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.window->isMinimized());
    QCOMPARE(f.child<FileList>("File1")->selectedName(), QString("game.83p"));
    QCOMPARE(f.status(), QString("TI-83 Program"));

    // While About is up, it comes to the front for the program.
    f.action("about")->trigger();
    // An empty path asks only for the front. While About is up, the main window stays hidden and
    // About is brought forward instead.
    f.window->bringToFront(QString());
    QVERIFY(!f.window->isVisible());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "About") {
            QVERIFY(w->isVisible());
            // Clicking About closes it, after which the main window is visible again.
            QTest::mouseClick(w, Qt::LeftButton);
        }
    QVERIFY(f.window->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
