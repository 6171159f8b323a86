// The viewer: shows the finished source of the last run, or on request its
// listing, as plain text, with Find. It opens at the size it last had,
// beside the main window. Its context menu renames a label, marks the range
// of a line or of the selected lines, or adds a comment in the run's symbol
// file, from what the run said each line stands for; Edit > Undo puts back
// the symbol file as it was before the last of these. The run made again
// after each shows in place: the same file, the same address at the same
// height. Mark as Sprite asks the width of the rows the source writes in
// binary. Show as Picture draws a line's bytes and those after it as a
// bitmap; the Picture panel (View > Picture) does so for the line under the
// cursor. A file that has gone since its run is a message in the view.
// Go to Definition (F12, or Ctrl+click) moves to the line that defines the
// name under the cursor, Back and Forward (Alt+Left, Alt+Right) retrace
// those moves, by address across the reloads, and the References panel
// lists where the name is used.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/document.h"
#include "run/symbol_file_edit.h"

class QAction;
class QDockWidget;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;

namespace kestrel::ui {

class FindBar;
class PictureView;
class PictureWindow;

// The finished files of a run: the listing, the source, the symbol file
// the run read ("" when it used none), and what each of their lines stands
// for (empty when nothing is known: the context menu has no entries).
struct RunFiles {
    QString listPath;
    QString sourcePath;
    QString symbolPath = {};
    DocumentMap lines = {};
    // The program's bytes and the address of the first, which Show as
    // Picture draws (none: no picture is offered).
    std::vector<std::uint8_t> program = {};
    Address programStart = 0;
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
    // Where the window opens, given its size, its smallest size and its
    // frame; without one it opens centred on the screen.
    using Placer = std::function<QRect(QSize inner, QSize smallest, QMargins frame)>;
    void setPlacer(Placer placer) { placer_ = std::move(placer); }
    // Opens the window on the offered source file; without files, nothing.
    void open();
    // A run starts: the window closes and the files are withdrawn, with
    // what Undo would put back.
    void closeViewer();
    // The run is made again after a change to its symbol file: the files are
    // withdrawn but the window stays, to show the new ones in place.
    void withdrawFiles() { hasFiles_ = false; }
    // Shows the offered files again where the last change was made: the file
    // that was in the view, the changed address at the same height.
    void reload();
    // True from open() until the window is closed.
    bool isOpen() const { return open_; }

    // Reads the text file into the view, whole; Back and Forward start
    // again.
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
    // Ctrl+click on the view goes to the definition of the name clicked.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFile(QAction* chosen, QAction* other, QLabel* pathLabel);
    void showLineMenu(const QPoint& at);
    // What the view's line stands for, as the run wrote it.
    std::optional<LinePlace> placeOfLine(int line) const;
    // The bytes of the lines from first to last that stand for any, as one
    // place; nothing when none does.
    std::optional<LinePlace> placeOfLines(int first, int last) const;
    void addSymbolItems(QMenu& menu, const LinePlace& line, const LinePlace& marked);
    void rename(const LinePlace& line);
    void comment(const LinePlace& line);
    // Asks the width of the sprite's rows and marks the bytes so.
    void markSprite(const LinePlace& marked);
    // The program's bytes from the address to its end; none when the
    // address is not the program's.
    std::span<const std::uint8_t> programFrom(Address address) const;
    void showPicture(const LinePlace& line);
    void addViewMenu();
    // The Picture panel, when shown, draws the bytes from the cursor's line.
    void showPicturePanel();
    // Writes the entry, keeping the file's text for Undo.
    void setEntry(const SymbolEntry& entry);
    void undo();
    // The place of the view's line (or the first after it that has one) and
    // its height, kept for reload().
    void keepPlace(int line);
    int lineAtTop() const;
    void showUndo();
    // A message box saying why an entry is not set.
    void refuse(const std::string& problem);
    void addGoMenu();
    // The name the cursor stands on ("" when none).
    std::string nameAtCursor() const;
    void goToDefinition();
    // Moves the cursor to the line, keeping the line left for Back.
    void goTo(int line);
    // A place Back or Forward goes to: the line, and what it stands for,
    // by which it is found again in the files a reload shows.
    struct HistoryPlace {
        int line = 0;
        std::optional<LinePlace> place;
    };
    HistoryPlace historyPlace(int line) const { return {line, placeOfLine(line)}; }
    int lineOf(const HistoryPlace& at) const;
    // Moves to the line from the other list's top, keeping the line left on
    // this one.
    void retrace(std::vector<HistoryPlace>& from, std::vector<HistoryPlace>& to);
    void showLine(int line);
    void showReferences();
    void goToReference(QListWidgetItem* item);
    // The program line at the address.
    std::optional<int> lineOfAddress(Address address) const;
    // The line of the file in view that stands for the place: a label's
    // line for a label's if there is one, else the program line.
    std::optional<int> lineOfPlace(const LinePlace& place) const;
    // Shows the file in the view, keeping Back and Forward.
    void readIntoView(const QString& path);
    // The lines that define the names of the file in view, and the program
    // line of each address.
    void findDefinitions();

    QPlainTextEdit* view_;  // Text1, in a fixed-pitch font
    QLabel* listPath_;      // Label1, never shown
    QLabel* sourcePath_;    // Label2, never shown
    QString symbolPath_;
    DocumentMap lines_;
    std::vector<std::uint8_t> program_;
    Address programStart_ = 0;
    PictureWindow* picture_ = nullptr;  // made at its first use
    // The lines of the file in the view, when they are those the run wrote.
    const LineMap* shownLines_ = nullptr;
    std::optional<EquateTable> systemNames_;
    QAction* loadz80_;
    QAction* loadlst_;
    QAction* undo_;
    QAction* back_;
    QAction* forward_;
    QDockWidget* referencesDock_;
    QListWidget* references_;
    QDockWidget* pictureDock_;
    PictureView* picturePanel_;
    FindBar* findBar_;
    // The lines that define each name of the file in view, and the program
    // line of each address (not its labels or comments).
    std::map<std::string, int, std::less<>> definedAt_;
    std::map<Address, int> programLineAt_;
    // The places left by Go to Definition or a reference, the last one
    // last, and those left by Back.
    std::vector<HistoryPlace> backPlaces_;
    std::vector<HistoryPlace> forwardPlaces_;
    Placer placer_;
    // The symbol file's texts before each change, the last one last.
    std::vector<std::string> undoTexts_;
    // Where reload() shows the new files: the address of the line changed
    // (or at the top), whether it was a label's line, and its height.
    struct KeptPlace {
        LinePlace line;
        int top = 0;
    };
    std::optional<KeptPlace> kept_;
    QSize rememberedSize_;
    bool open_ = false;
    bool hasFiles_ = false;
};

}  // namespace kestrel::ui
