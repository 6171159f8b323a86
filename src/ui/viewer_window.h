// The viewer: shows the finished source of the last run, or on request its
// listing, as plain text, with Find. It loads in pieces and yields between
// lines, so both windows stay usable while a large file comes in. It opens
// at the size it last had, within the screen. Its context menu renames a
// label or marks a line's range in the run's symbol file. A file that has
// gone since its run is a message in the view.
#pragma once

#include <QMainWindow>
#include <functional>
#include <optional>

#include "run/symbol_file_edit.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace kestrel::ui {

class FindBar;

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    // yield gives the window system a turn.
    explicit ViewerWindow(std::function<void()> yield);

    // The finished files of a run: open() shows them from now on. The
    // symbol file is the one the run read; "" when it used none, and the
    // context menu's entries are greyed.
    void offerFiles(const QString& listPath, const QString& sourcePath, const QString& symbolPath = {});
    // The names the run's include file gives, which Rename does not give a
    // label; nothing when the run used none.
    void setSystemNames(std::optional<EquateTable> equates) { systemNames_ = std::move(equates); }
    // True from offerFiles() until the window is closed or a run starts.
    bool hasFiles() const { return hasFiles_; }
    // Opens the window on the offered source file; without files, nothing.
    void open();
    // A run starts: the window closes (an unfinished load stops) and the
    // files are withdrawn.
    void closeViewer();
    // True from open() until the window is closed.
    bool isOpen() const { return open_; }
    // The program closed its files: an unfinished load stops where it is.
    void stopLoading();

    // Reads the text file into the view.
    void loadfile(const QString& path);

    // The size the window opens at: the designed one until the user makes
    // it another (a stored size below the smallest grows to it).
    QSize rememberedSize() const;
    void setRememberedSize(const QSize& size);

signals:
    // An entry chosen in the context menu is in the symbol file: the run is
    // to be made again.
    void symbolFileChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showFile(QAction* chosen, QAction* other, QLabel* pathLabel);
    void showLineMenu(const QPoint& at);
    // What the view's line stands for, read from the run's files.
    std::optional<LineAddress> addressOfLine(int line) const;
    void addSymbolItems(QMenu& menu, const LineAddress& line);
    void rename(const LineAddress& line);
    void setEntry(const SymbolEntry& entry);
    // A message box saying why an entry is not set.
    void refuse(const std::string& problem);
    void appendToView(const std::string& text);
    void showView(bool loaded);

    std::function<void()> yield_;
    QPlainTextEdit* view_;         // Text1, in a fixed-pitch font
    QPlainTextEdit* placeholder_;  // Text2
    QLabel* listPath_;             // Label1, never shown
    QLabel* sourcePath_;           // Label2, never shown
    QString symbolPath_;
    std::optional<EquateTable> systemNames_;
    QAction* loadz80_;
    QAction* loadlst_;
    FindBar* findBar_;
    QSize rememberedSize_;
    bool open_ = false;
    bool hasFiles_ = false;
    // Each load takes a number; a newer load or a stop makes the older one
    // give up at its next line.
    unsigned loadNumber_ = 0;
    bool filesClosed_ = false;
};

}  // namespace kestrel::ui
