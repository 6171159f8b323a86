// The viewer: shows the finished source of the last run, or on request its
// listing, as plain text, with Find. It opens at the size it last had,
// within the screen. Its context menu renames a label or marks a line's
// range in the run's symbol file, from what the run said each line stands
// for. A file that has gone since its run is a message in the view.
#pragma once

#include <QMainWindow>
#include <optional>

#include "render/document.h"
#include "run/symbol_file_edit.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace kestrel::ui {

class FindBar;

// The finished files of a run: the listing, the source, the symbol file
// the run read ("" when it used none), and what each of their lines stands
// for (empty when nothing is known: the context menu has no entries).
struct RunFiles {
    QString listPath;
    QString sourcePath;
    QString symbolPath = {};
    DocumentMap lines = {};
};

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    ViewerWindow();

    // open() shows these files from now on. Without a symbol file the
    // context menu's entries are greyed.
    void offerFiles(RunFiles files);
    // The names the run's include file gives, which Rename does not give a
    // label; nothing when the run used none.
    void setSystemNames(std::optional<EquateTable> equates) { systemNames_ = std::move(equates); }
    // True from offerFiles() until the window is closed or a run starts.
    bool hasFiles() const { return hasFiles_; }
    // Opens the window on the offered source file; without files, nothing.
    void open();
    // A run starts: the window closes and the files are withdrawn.
    void closeViewer();
    // True from open() until the window is closed.
    bool isOpen() const { return open_; }

    // Reads the text file into the view, whole.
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
    // What the view's line stands for, as the run wrote it.
    std::optional<LinePlace> placeOfLine(int line) const;
    void addSymbolItems(QMenu& menu, const LinePlace& line);
    void rename(const LinePlace& line);
    void setEntry(const SymbolEntry& entry);
    // A message box saying why an entry is not set.
    void refuse(const std::string& problem);

    QPlainTextEdit* view_;  // Text1, in a fixed-pitch font
    QLabel* listPath_;      // Label1, never shown
    QLabel* sourcePath_;    // Label2, never shown
    QString symbolPath_;
    DocumentMap lines_;
    // The lines of the file in the view, when they are those the run wrote.
    const LineMap* shownLines_ = nullptr;
    std::optional<EquateTable> systemNames_;
    QAction* loadz80_;
    QAction* loadlst_;
    FindBar* findBar_;
    QSize rememberedSize_;
    bool open_ = false;
    bool hasFiles_ = false;
};

}  // namespace kestrel::ui
