// A main window built on a folder of its own, with helpers to reach its
// controls by name and to answer the message boxes it opens.
#pragma once

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <functional>
#include <memory>
#include <string>

#include "harness.h"
#include "main_window.h"

namespace kestrel::ui::test {

struct WindowFixture {
    kestrel::test::TempDir dir;   // the programs, and the browser's start folder
    kestrel::test::TempDir home;  // the settings file
    std::string settingsFile = home.path + "kestrel.ini";
    std::string tableDir = kestrel::test::dataDir();
    QString openFile;             // the program the window opens with
    QString helpFile;             // what Help opens
    int ends = 0;                 // how often the program was ended
    std::unique_ptr<MainWindow> window;

    // Builds the window; write programs and settings before this.
    MainWindow& open();

    template <typename T>
    T* child(const char* name) const {
        return window->findChild<T*>(name);
    }
    QAction* action(const char* name) const { return child<QAction>(name); }
    QMenu* menu(const char* name) const { return child<QMenu>(name); }
    // The status line's whole text (a long one shows cut, with a tooltip).
    QString status() const { return child<QLabel>("Label5")->text(); }

    // Selects an entry of the file list as a click does.
    void select(const QString& name) const;
    // Waits until the run under way, if any, has ended; false when it has
    // not within ten seconds.
    bool waitForRun() const;
    // Clicks Start and waits for the run to end.
    bool startRun() const;
};

// The window lies within its screen's free area, with room above it for a
// title bar.
bool wholeOnScreen(const QWidget& window);
// "x,y widthxheight", for messages.
QString described(const QRect& r);

// Runs answer on the next modal window that opens, from inside its loop.
void onNextModal(std::function<void(QWidget*)> answer);

// A TI-83 program stored as hexadecimal text, in a sound link file.
std::string hexProgram(const std::string& hexDigits);
// One long enough that a Stop pressed right after Start comes before its end.
std::string longProgram();

}  // namespace kestrel::ui::test
