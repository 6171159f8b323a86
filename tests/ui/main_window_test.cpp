// The main window without a run: first start, menus, settings, browser,
// file information, the refusals of Start, About and the single instance.
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "drive_list.h"
#include "folder_list.h"
#include "single_instance.h"
#include "window_fixture.h"

using namespace kestrel;
using namespace kestrel::ui;
using namespace kestrel::ui::test;

namespace {

// Every option item and its tick at the first start.
const std::pair<const char*, bool> kDesignTicks[] = {
    {"high", false},       {"save", false},         {"view", true},     {"finddb", true},
    {"findstrings", true}, {"dataash", true},       {"dataasd", false}, {"dataasb", false},
    {"labs", true},        {"syscalls", true},      {"noequates82", false},  {"useti82", true},  {"noequates", false},
    {"useti", true},       {"usesquish", false},    {"noequates83p", false},
    {"useti83p", true},
};

std::string fileText(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsTheDesignedMenus();
    void captionsCarryTheirAccessKeys();
    void menuCommandsFollowTheOptionRules();
    void exitButtonWritesEverySettingAndTheNextStartReadsThem();
    void fileExitWritesNothingAndTheCloseBoxWrites();
    void storedValuesKeepTheirOwnMeaning();
    void selectingAFileDescribesIt();
    void startRefusesWhatItCannotRun_data();
    void startRefusesWhatItCannotRun();
    void refreshLeavesNothingSelected();
    void folderChoiceEmptiesTheNamesButKeepsTheOrigin();
    void unreadableDriveAsksRetryOrCancel();
    void aboutHidesTheWindowsUntilClicked();
    void progressAndClockTicksShowTheirTexts();
    void secondCopyEndsAtOnce();
};

void MainWindowTest::firstStartShowsTheDesignedMenus() {
    WindowFixture f;
    f.open();
    for (const auto& [name, ticked] : kDesignTicks) {
        QVERIFY2(f.action(name), name);
        QCOMPARE(f.action(name)->isChecked(), ticked);
        QVERIFY2(f.action(name)->isEnabled(), name);
    }
    QCOMPARE(f.status(), QString());
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString("9327"));
    QVERIFY(!f.child<QLineEdit>("Text4")->isEnabled());
    QVERIFY(f.child<QLabel>("Label2")->isHidden());
    QCOMPARE(f.child<QPushButton>("Command1")->text(), QString("Start"));
    QCOMPARE(f.child<QPushButton>("Command2")->text(), QString("Exit"));
    QCOMPARE(f.window->windowTitle(), QString("Kestrel"));
    for (const char* t : {"Timer1", "Timer2", "Timer4"}) QVERIFY(!f.child<QTimer>(t)->isActive());
    QCOMPARE(f.child<QTimer>("Timer1")->interval(), 50);
    QCOMPARE(f.child<QTimer>("Timer4")->interval(), 1000);
    QCOMPARE(f.child<QTimer>("Timer2")->interval(), 1000);
    const RunOptions options = f.window->options();
    QVERIFY(options.disassembly.findData);
    QCOMPARE(options.disassembly.dataFormat, DataFormat::Hex);
    QCOMPARE(options.ti83Equates, Ti83Equates::TiAsm);
}

void MainWindowTest::captionsCarryTheirAccessKeys() {
    WindowFixture f;
    f.open();
    const std::pair<const char*, const char*> items[] = {
        {"refreshit", "&Refresh List"}, {"about", "&About"}, {"exit", "&Exit"},
        {"high", "&High Speed"}, {"save", "&Save Unsquished File"}, {"view", "&View in Viewer"},
        {"finddb", "Find &Data"}, {"findstrings", "Find &Strings"}, {"dataash", "&Hex"},
        {"dataasd", "&Decimal"}, {"dataasb", "&Binary"}, {"labs", "Use &Labels"}, {"syscalls", "Name &System Calls"},
        {"noequates82", "&None"}, {"useti82", "Use &Equates"}, {"noequates", "&None"},
        {"useti", "Use \"&TI83asm.tab\""}, {"usesquish", "Use \"&Squish.tab\""},
        {"noequates83p", "&None"}, {"useti83p", "Use &Equates"},
    };
    for (const auto& [name, caption] : items) QCOMPARE(f.action(name)->text(), QString(caption));
    const std::pair<const char*, const char*> menus[] = {
        {"file", "&File"}, {"options", "&Options"}, {"datamenu", "&Data"},
        {"printdata", "&Print Data as"}, {"daequates", "&Equates"}, {"da82", "8&2"},
        {"da83", "8&3"}, {"da83p", "&83+"},
    };
    for (const auto& [name, caption] : menus) QCOMPARE(f.menu(name)->title(), QString(caption));
    const std::pair<const char*, const char*> labels[] = {
        {"Label1", ".org"}, {"Label2", "Squished File"}, {"Label3", "List File"},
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
    f.action("dataasb")->trigger();
    QVERIFY(f.action("dataasb")->isChecked());

    // Switches flip; Save also flips Text4.
    f.action("high")->trigger();
    QVERIFY(f.action("high")->isChecked());
    QVERIFY(options().highSpeed);
    f.action("view")->trigger();
    QVERIFY(!options().showViewer);
    f.action("labs")->trigger();
    QVERIFY(!options().disassembly.labels);
    f.action("syscalls")->trigger();
    QVERIFY(!options().disassembly.systemCalls);
    f.action("save")->trigger();
    QVERIFY(f.action("save")->isChecked());
    QVERIFY(options().saveUnsquished);
    QVERIFY(f.child<QLineEdit>("Text4")->isEnabled());
}

void MainWindowTest::exitButtonWritesEverySettingAndTheNextStartReadsThem() {
    WindowFixture f;
    f.open();
    for (const char* item : {"high", "finddb", "save", "noequates", "noequates83p", "dataasd"})
        f.action(item)->trigger();
    f.child<QPushButton>("Command2")->click();
    QCOMPARE(f.ends, 1);
    const std::string folder = QDir(QString::fromStdString(f.dir.path)).absolutePath().toStdString();
    const std::string drive = DriveList::driveOf(QString::fromStdString(folder)).toStdString();
    QCOMPARE(fileText(f.settingsFile),
             "[OPTIONS]\nHighSpeed=-1\nFindDb= 0\nView=-1\nSave=True\nUseTIASM= 1\nEquates= 0\n"
             "Equates82=-1\nEquates83p= 0\nLabels=-1\nFindStrings=-1\nDrive=" + drive +
                 "\nPath=" + folder + "\nDataType= 2\nSysCalls=-1\n");

    WindowFixture again;
    QFile::copy(QString::fromStdString(f.settingsFile), QString::fromStdString(again.settingsFile));
    again.open();
    for (const auto& [name, designed] : kDesignTicks) {
        const bool changed = QByteArray("high finddb save noequates noequates83p useti83p dataasd dataash")
                                 .split(' ')
                                 .contains(name);
        QCOMPARE(again.action(name)->isChecked(), changed ? !designed : designed);
    }
    QVERIFY(!again.action("findstrings")->isEnabled());
    QVERIFY(!again.action("useti")->isEnabled());
    QVERIFY(again.child<QLineEdit>("Text4")->isEnabled());
    QCOMPARE(again.window->options().disassembly.dataFormat, DataFormat::Decimal);
    QCOMPARE(again.window->options().ti83Equates, Ti83Equates::None);
    // The stored folder comes back, not the start folder.
    QCOMPARE(again.child<FolderList>("Dir1")->path(), QString::fromStdString(folder));
}

void MainWindowTest::fileExitWritesNothingAndTheCloseBoxWrites() {
    WindowFixture f;
    f.open();
    f.action("exit")->trigger();
    QCOMPARE(f.ends, 1);
    QVERIFY(!QFile::exists(QString::fromStdString(f.settingsFile)));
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
        ini.write("[Options]\nfinddb=5\nView=1\nDataType=4\nEquates= 0\nHighSpeed=fast\n"
                  "Path=/no/such/folder\n");
    }
    f.open();
    const RunOptions options = f.window->options();
    QVERIFY(f.action("finddb")->isChecked());
    QVERIFY(options.disassembly.findData);  // what the tick shows
    QVERIFY(!f.action("view")->isChecked());
    QVERIFY(!options.showViewer);
    QVERIFY(f.action("dataash")->isChecked());
    QCOMPARE(options.disassembly.dataFormat, DataFormat::Digits);
    QVERIFY(f.action("noequates")->isChecked());
    QVERIFY(!f.action("useti")->isEnabled());
    QVERIFY(!f.action("usesquish")->isEnabled());
    QCOMPARE(options.ti83Equates, Ti83Equates::None);
    QVERIFY(!f.action("high")->isChecked());
    QVERIFY(!options.highSpeed);
    // A stored folder that has gone leaves the browser where it started.
    QCOMPARE(f.child<FolderList>("Dir1")->path(),
             QDir(QString::fromStdString(f.dir.path)).absolutePath());

    // Exit writes what the ticks show: on as -1, the unknown data type as 0.
    f.child<QPushButton>("Command2")->click();
    const std::string stored = fileText(f.settingsFile);
    for (const char* line : {"FindDb=-1\n", "View= 0\n", "DataType= 0\n", "Equates= 0\n", "HighSpeed= 0\n"})
        QVERIFY2(stored.find(line) != std::string::npos, line);
}

void MainWindowTest::selectingAFileDescribesIt() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("C9"));
    f.dir.write("my.prog.8xp", kestrel::test::linkFile("83", kestrel::test::plusBody("\xC9\x30"), true));
    f.dir.write("squish.83p", kestrel::test::linkFile("83", std::string("\xAF\xC9", 2)));
    f.dir.write("other.82P", kestrel::test::linkFile("85", "C9"));
    f.dir.write("notes.txt", "not a program");
    f.open();

    auto* list = f.child<QListWidget>("File1");
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    QCOMPARE(shown, QStringList({"game.83p", "my.prog.8xp", "other.82P", "squish.83p"}));

    f.select("game.83p");
    QCOMPARE(f.status(), QString("TI-83 Program"));
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString("9327"));
    QCOMPARE(f.child<QLineEdit>("Text2")->text(), QString("game.lst"));
    QCOMPARE(f.child<QLineEdit>("Text3")->text(), QString("game.z80"));
    QCOMPARE(f.child<QLineEdit>("Text4")->text(), QString("game.txt"));
    QVERIFY(f.child<QLineEdit>("Text4")->isHidden());

    f.select("my.prog.8xp");
    QCOMPARE(f.status(), QString("TI-83+ Program      ION File"));
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString("9D95"));
    QCOMPARE(f.child<QLineEdit>("Text2")->text(), QString("my.lst"));

    f.select("squish.83p");
    QVERIFY(!f.child<QLineEdit>("Text4")->isHidden());
    QVERIFY(!f.child<QLabel>("Label2")->isHidden());

    f.select("other.82P");
    QCOMPARE(f.status(), QString());
    QCOMPARE(f.child<QLineEdit>("Text1")->text(), QString("9327"));
    QVERIFY(f.child<QLineEdit>("Text4")->isHidden());
}

void MainWindowTest::startRefusesWhatItCannotRun_data() {
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("status");
    QTest::newRow("nothing selected") << QString() << QString() << "Please select a file!";
    QTest::newRow("invalid file") << "other.83p" << QString() << "Not a valid file!";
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
    QCOMPARE(f.status(), status);
    // Never busy, no clock, no settings written.
    QVERIFY(f.child<QPushButton>("Command1")->isEnabled());
    QVERIFY(!f.child<QTimer>("Timer4")->isActive());
    QCOMPARE(f.child<QLabel>("Label6")->text(), QString());
    QVERIFY(!QFile::exists(QString::fromStdString(f.settingsFile)));
}

void MainWindowTest::refreshLeavesNothingSelected() {
    WindowFixture f;
    f.dir.write("game.83p", hexProgram("C9"));
    f.open();
    f.select("game.83p");
    f.dir.write("late.8xp", "");
    f.action("refreshit")->trigger();
    auto* list = f.child<QListWidget>("File1");
    QCOMPARE(list->count(), 2);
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
    f.child<QLineEdit>("Text1")->setText("ABCD");
    auto* folders = f.child<FolderList>("Dir1");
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
    drives->addItem("/no-such-volume");

    QStringList titles;
    int boxes = 0;
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        titles << box->windowTitle();
        QCOMPARE(box->text(), QString("Could not read from\ndrive /no-such-volume/"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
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
    QCOMPARE(drives->drive(), before);
    QCOMPARE(f.child<FolderList>("Dir1")->path(), folder);
}

void MainWindowTest::aboutHidesTheWindowsUntilClicked() {
    WindowFixture f;
    f.open();
    f.window->show();
    f.action("about")->trigger();
    QVERIFY(!f.window->isVisible());
    QWidget* about = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "About" && w->isVisible()) about = w;
    QVERIFY(about);
    QCOMPARE(about->findChild<QLabel*>("AboutName")->text(), QString("Kestrel"));
    QVERIFY(about->findChild<QLabel*>("AboutVersion")->text().contains(KESTREL_VERSION));
    QVERIFY(!about->findChild<QLabel*>("AboutPurpose")->text().isEmpty());
    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY(!about->isVisible());
    QVERIFY(f.window->isVisible());
}

void MainWindowTest::progressAndClockTicksShowTheirTexts() {
    WindowFixture f;
    f.open();
    f.window->yield(RunProgress{0x9D95 + 37, 0x9D95, 0x9D95 + 100, 1, true});
    f.child<QTimer>("Timer1")->start();
    QTRY_COMPARE(f.status(), QString("PC Address = 9DBAh"));
    QTRY_COMPARE(f.child<QLabel>("Label7")->text(), QString(" 37 % Done      Pass 1"));
    f.child<QTimer>("Timer1")->stop();

    f.window->startClock();
    QCOMPARE(f.child<QLabel>("Label6")->text(), QString("Time: 0:00"));
    QTRY_COMPARE_WITH_TIMEOUT(f.child<QLabel>("Label6")->text(), QString("Time: 0:01"), 3000);
    f.child<QTimer>("Timer4")->stop();
}

void MainWindowTest::secondCopyEndsAtOnce() {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    SingleInstance first;
    QVERIFY(first.claim());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(KESTREL_PROGRAM, {});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    first.release();
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
