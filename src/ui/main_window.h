// The main window: file browser, name and origin boxes, Start and Stop/Exit,
// the three status lines, the menus, and the timers of a run. It is the host
// of the Start command and shows every effect of a run.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "main_menus.h"
#include "run/host.h"
#include "settings/option_menu.h"
#include "state/state.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kestrel::ui {

class AboutWindow;
class DriveList;
class FileList;
class FolderList;
class ViewerWindow;

struct WindowSetup {
    std::string settingsFile;  // kestrel.ini
    QString startFolder;       // where the browser starts without a stored one
    std::string tableDir;      // tasm80.tab and the include files
    std::string workDir;       // a private folder for the run's work files
    // Ends the program at once, even from inside a run.
    std::function<void()> endProgram;
};

class MainWindow : public QMainWindow, public Host {
    Q_OBJECT
public:
    explicit MainWindow(WindowSetup setup);
    ~MainWindow() override;

    State& state() { return state_; }
    ViewerWindow& viewer() { return *viewer_; }

    // The Start command as the Start button runs it.
    void start();

    // Host: what a run shows.
    void setStatus(const std::string& text) override;
    void setProgressLine(const std::string& text) override;
    void setCaption(const std::string& text) override;
    void yield() override;
    void originChanged() override;
    void startClock() override;
    void closeViewer() override;
    void storeBrowserPosition() override;
    void enterBusy() override;
    void startProgress() override;
    void stopProgress() override;
    void enterIdle() override;
    void showViewer() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void restoreSettings();
    void showMenu();

    void driveChosen(const QString& drive);
    void folderChosen(const QString& folder);
    void fileSelected(const QString& name);
    void refreshList();
    void stopOrExit();
    void exitWritingSettings();
    void openAbout();
    void aboutClosed();
    void clearNames();
    void setLine(QLabel* label, const QString& text);

    WindowSetup setup_;
    State state_;
    OptionMenu menu_;
    MainMenus menus_;

    DriveList* drive1_;
    FolderList* dir1_;
    FileList* file1_;
    QLineEdit* text1_;
    QLineEdit* text2_;
    QLineEdit* text3_;
    QLineEdit* text4_;
    QLabel* label2_;
    QLabel* label5_;
    QLabel* label6_;
    QLabel* label7_;
    QPushButton* command1_;
    QPushButton* command2_;
    QTimer* timer1_;
    QTimer* timer2_;
    QTimer* timer4_;

    std::unique_ptr<ViewerWindow> viewer_;
    std::unique_ptr<AboutWindow> about_;
    bool centred_ = false;
    // The folder last shown on each drive, so a drive opens where it was left.
    QHash<QString, QString> folderOnDrive_;
};

}  // namespace kestrel::ui
