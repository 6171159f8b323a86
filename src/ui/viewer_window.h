// The viewer: shows the finished source of the last run, or on request its
// listing, as plain text. It loads in pieces and yields between lines, so
// both windows stay usable while a large file comes in.
#pragma once

#include <QMainWindow>
#include <functional>

#include "state/state.h"

class QAction;
class QLabel;
class QPlainTextEdit;

namespace kestrel::ui {

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    // yield gives the window system a turn; endProgram ends the program
    // when a file to show has gone.
    ViewerWindow(State& state, std::function<void()> yield, std::function<void()> endProgram);

    // Opens the window on the source file of the state's last run, unless
    // the run state says the viewer is not wanted (ViewerOpen off).
    void open();
    // Closes the window; an unfinished load stops.
    void closeViewer();
    // True from open() until the window is closed.
    bool isOpen() const { return open_; }
    // The program closed its files: an unfinished load stops where it is.
    void stopLoading();

    // Reads the text file into the view.
    void loadfile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showFile(QAction* chosen, QAction* other, QLabel* pathLabel);
    void appendToView(const std::string& text);
    void showView(bool loaded);

    State& state_;
    std::function<void()> yield_;
    std::function<void()> endProgram_;
    QPlainTextEdit* view_;         // Text1
    QPlainTextEdit* placeholder_;  // Text2
    QLabel* listPath_;             // Label1, never shown
    QLabel* sourcePath_;           // Label2, never shown
    QAction* loadz80_;
    QAction* loadlst_;
    QSize designSize_;
    bool open_ = false;
    // Each load takes a number; a newer load or a stop makes the older one
    // give up at its next line.
    unsigned loadNumber_ = 0;
    bool filesClosed_ = false;
};

}  // namespace kestrel::ui
