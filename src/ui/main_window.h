// The main window: file browser, name and origin boxes, Start and Stop/Exit,
// the three status lines, the menus, and the timers of a run. It makes each
// run on a thread of its own, so that it stays usable, and shows its status
// lines and progress as they come. Its designed size is the smallest it
// takes; it opens where it was left.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "main_menus.h"
#include "run/progress.h"
#include "run/run_report.h"
#include "run/selection.h"
#include "run/start_command.h"
#include "settings/ini_file.h"
#include "settings/option_menu.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kestrel::ui {

class AboutWindow;
class DriveList;
class ElidedLine;
class FileList;
class FolderList;
class MessagesWindow;
class ViewerWindow;

struct WindowSetup {
    std::string settingsFile;  // kestrel.ini
    QString startFolder;       // where the browser starts without a stored one
    std::string tableDir;      // tasm80.tab and the include files, ending in "/"
    QString openFile;          // a program to open with, selected (kestrel FILE)
    QString helpFile;          // the README, which Help opens
    // Ends the program, once the settings are written; a run under way
    // stops as the window goes.
    std::function<void()> endProgram;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(WindowSetup setup);
    ~MainWindow() override;

    // The options the menu's ticks stand for, as the next run takes them.
    RunOptions options() const { return runOptionsOf(menu_); }
    ViewerWindow& viewer() { return *viewer_; }

    // The Start command as the Start button runs it: the run goes on
    // after it returns, until runEnded.
    void start();
    // True from the start of a run until it has ended.
    bool running() const { return worker_.joinable(); }

    // Selects the program in the browser, with its folder and drive, as a
    // click does (a folder is opened); the status line says why not when
    // it cannot. Nothing changes during a run.
    void openFile(const QString& path);
    // A second start: the window comes to the front and opens its file, or
    // takes it when the run under way has ended.
    void bringToFront(const QString& file);

    // What a run shows: the status line, the progress line, where the
    // disassembly stands (on both lines while a pass is under way), and
    // the clock reset to 0:00 and started.
    void setStatus(const std::string& text);
    void setProgressLine(const std::string& text);
    void showProgress(const RunProgress& progress);
    void startClock();

signals:
    // A run has ended, its result shown and the window idle again.
    void runEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A program or folder dropped on the window is opened.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void restoreSettings(const IniFile& settings);
    void restorePlaces(const IniFile& settings);
    void fitToScreen();
    void showMenu();

    void driveChosen(const QString& drive);
    void folderChosen(const QString& folder);
    void fileSelected(const QString& name);
    void refreshList();
    void stopOrExit();
    void exitWritingSettings();
    void chooseFile();
    void showRecentFiles();
    void rememberFile(const QString& path);
    void openOutputFolder();
    void openHelp();
    void selectLastFile();
    void openAbout();
    void aboutClosed();
    void clearNames();
    void showSquishedName(bool shown);
    void showLine(QLabel* line, const QString& text);
    // again: the viewer's run made after a change to its symbol file, which
    // the viewer shows in place.
    void run(const RunRequest& request, bool again = false);
    // The run's last status line with the count of its warnings, which the
    // messages list holds; the list comes up when there are any and goes
    // when there are none.
    void showEnd(const RunRequest& request, const RunResult& result);
    void showMessages();
    // Where a window of that size goes beside this one, never over its
    // status line.
    QRect placeBeside(const QSize& inner, const QSize& smallest, const QMargins& frame) const;
    // The run's result, on the window's thread: the window back to idle,
    // the viewer on the outputs.
    void endRun(const RunResult& result);
    // The viewer takes the files of a finished run, and shows them when
    // View in Viewer is on.
    void showRunFiles(const RunRequest& request, const RunResult& result);
    void setCaption(const std::string& text);
    void storeBrowserPosition();
    void enterBusy();
    void enterIdle();
    // The run whose files the viewer has, made again: the viewer changed
    // its symbol file.
    void runAgain();
    // What a run disables and gives back (the unsquished name box has its own rule).
    std::array<QWidget*, 6> browserAndBoxes() const;

    WindowSetup setup_;
    OptionMenu menu_;
    MainMenus menus_;

    DriveList* driveList_;
    FolderList* folderList_;
    FileList* fileList_;
    QLineEdit* originBox_;
    QLineEdit* listingNameBox_;
    QLineEdit* sourceNameBox_;
    QLineEdit* unsquishedNameBox_;
    QLabel* unsquishedCaption_;
    ElidedLine* statusLine_;
    QLabel* clockLine_;
    QLabel* progressLine_;
    QPushButton* startButton_;
    QPushButton* stopExitButton_;
    QTimer* progressTimer_;
    QTimer* clockTimer_;

    // What the selected file is (nothing: no calculator program).
    std::optional<ProgramKind> selectedKind_;
    // The run under way: its request, its report (Stop, progress) and its thread.
    RunClock clock_;
    std::optional<RunRequest> running_;
    bool runningAgain_ = false;
    std::unique_ptr<RunReport> report_;
    std::thread worker_;
    std::optional<RunRequest> viewedRun_;  // the run whose files the viewer has

    std::unique_ptr<ViewerWindow> viewer_;
    std::unique_ptr<AboutWindow> about_;
    MessagesWindow* messages_;
    bool placed_ = false;  // stored place restored, or centred at first show
    // The folder last shown on each drive, so a drive opens where it was left.
    QHash<QString, QString> folderOnDrive_;
    std::vector<std::string> recentFiles_;  // newest first
    QString fileAfterRun_;  // a second start's file, given during a run
};

}  // namespace kestrel::ui
