/*
 * Shows a run's source or listing file read-only in a fixed-pitch view, and from it lets the user
 * navigate and edit the run's symbol file. offerFiles stores what a run produced: paths, the run's
 * line maps and program bytes. open places the window and loads the source, and reload re-reads
 * whichever file is checked. readIntoView accepts the run's line map only while the file has as
 * many lines as the map; findDefinitions then builds the label and address indexes that
 * definitions, references, Back/Forward history and the Picture panel read. Context-menu edits go
 * through setEntry, which keeps the symbol file's earlier text for undo and emits
 * symbolFileChanged.
 */
#include "viewer_window.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <memory>

#include "base/files.h"
#include "base/hex.h"
#include "base/lines.h"
#include "disasm/user_symbols.h"
#include "render/reference_text.h"
#include "find_bar.h"
#include "picture_view.h"
#include "picture_window.h"
#include "screen_fit.h"
#include "twips.h"

namespace kestrel::ui {

namespace {

// One point size serves both the system's fixed font and every fallback family tried below.
constexpr int kViewPointSize = 9;

// A font whose family the machine has and the font system confirms as
// fixed pitch, so listing columns line up: the system's fixed font when it
// is one (some systems name a family that resolves to a proportional one),
// else the first fixed-pitch family installed.
QFont fixedPitchFont() {
    // QFontInfo describes the font the matcher actually chose, so a requested family that resolves
    // to another family is caught here, not only by the name's entry in the database.
    auto confirmed = [](const QFont& font) {
        const QFontInfo info(font);
        return info.fixedPitch() && QFontDatabase::isFixedPitch(info.family());
    };
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kViewPointSize);
    if (confirmed(font)) return font;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family)) continue;
        QFont candidate(family, kViewPointSize);
        if (confirmed(candidate)) return candidate;
    }
    // No family passed the test: the system font is kept, with hints that ask the matcher for a
    // typewriter face, which it may not honour.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// encodeName gives the 8-bit file name that the std::string based file helpers take.
std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What the view says in place of a file that has gone since its run.
QString missingFileMessage(const QString& path) {
    return "Cannot show " + path + ": the file is gone since the run wrote it.\n"
           "Press Start in the main window to write it again.";
}

// The marks of the context menu, with their items' names.
struct MarkItem {
    const char* text;
    const char* name;
    LineMark mark;
};
// The array's order is the order the items appear in the context menu.
constexpr MarkItem kMarkItems[] = {
    {"Mark as Code", "markcode", LineMark::Code},
    {"Mark as Bytes", "markbytes", LineMark::Bytes},
    {"Mark as Words", "markwords", LineMark::Words},
    {"Mark as String", "markstring", LineMark::String},
};

// A name's characters, as labels and the include file's names use them.
bool inName(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// The name the column of the text stands in or right after; "" when none.
std::string nameAt(const QString& text, int column) {
    // The column is clamped to the line's length, so a cursor at the end of a block still finds
    // the name before it; e.g. "jp LOOP1" at column 8 walks start back to 3 and gives "LOOP1".
    int start = std::min(column, static_cast<int>(text.size()));
    int end = start;
    while (start > 0 && inName(text[start - 1])) --start;
    while (end < text.size() && inName(text[end])) ++end;
    // A run that starts with a digit is a number, such as 0C000h, not a name.
    if (start == end || text[start].isDigit()) return {};
    return text.mid(start, end - start).toStdString();
}

// Without a horizontal scroll bar, long lines must wrap; the view sets the wrap mode itself.
QPlainTextEdit* textBox(QWidget* parent, const char* name, const QFont& font) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setFont(font);
    box->setReadOnly(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

}  // namespace

ViewerWindow::ViewerWindow() {
    setObjectName("Form3");
    setWindowTitle("Kestrel");

    const QFont fixed = fixedPitchFont();
    // The scale follows the window font, e.g. a 13-pixel font gives 1.0 and 120 twips come out as
    // 8 pixels; a 26-pixel font gives 2.0 and 16 pixels.
    const Twips tw(layoutScale(QFontMetrics(font()).height()));

    auto* body = new QWidget(this);
    auto* grid = new QGridLayout(body);
    // Boxes at 120 twips from the left and none from the top, the rest of the
    // window's width and height less a small margin.
    grid->setContentsMargins(tw.px(120), 0, tw.px(165), tw.px(150));
    view_ = textBox(body, "Text1", fixed);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, &ViewerWindow::showLineMenu);
    // Every cursor move refreshes both the References list and the Picture panel, so both always
    // describe the line under the cursor.
    connect(view_, &QPlainTextEdit::cursorPositionChanged, this, &ViewerWindow::showReferences);
    connect(view_, &QPlainTextEdit::cursorPositionChanged, this, &ViewerWindow::showPicturePanel);
    // The filter on the viewport, not the editor, sees the mouse releases that Ctrl+click
    // go-to-definition needs.
    view_->viewport()->installEventFilter(this);
    grid->addWidget(view_, 0, 0);
    findBar_ = new FindBar(view_, body);
    grid->addWidget(findBar_, 1, 0);
    // Both labels stay hidden; they only hold the run's paths, which showFile, open and
    // readIntoView read back.
    listPath_ = new QLabel(body);
    listPath_->setObjectName("Label1");
    listPath_->hide();
    sourcePath_ = new QLabel(body);
    sourcePath_->setObjectName("Label2");
    sourcePath_->hide();
    setCentralWidget(body);

    QMenu* loadmenu = menuBar()->addMenu("&Load");
    loadmenu->setObjectName("loadmenu");
    loadz80_ = loadmenu->addAction("&Z80 File");
    loadz80_->setObjectName("loadz80");
    loadz80_->setCheckable(true);
    // The Z80 (source) file is the one shown first; the two items act as a pair, with one checked
    // at a time.
    loadz80_->setChecked(true);
    loadlst_ = loadmenu->addAction("&Lst File");
    loadlst_->setObjectName("loadlst");
    loadlst_->setCheckable(true);
    QMenu* findmenu = menuBar()->addMenu("&Find");
    findmenu->setObjectName("findmenu");
    QAction* find = findmenu->addAction("&Find...", QKeySequence::Find, findBar_, &FindBar::open);
    find->setObjectName("find");
    QAction* findNext = findmenu->addAction("Find &Next", QKeySequence::FindNext, findBar_, &FindBar::findNext);
    findNext->setObjectName("findnext");
    QAction* findPrevious =
        findmenu->addAction("Find &Previous", QKeySequence::FindPrevious, findBar_, &FindBar::findPrevious);
    findPrevious->setObjectName("findprevious");
    QMenu* editmenu = menuBar()->addMenu("E&dit");
    editmenu->setObjectName("editmenu");
    undo_ = editmenu->addAction("&Undo", QKeySequence::Undo, this, &ViewerWindow::undo);
    undo_->setObjectName("undo");
    undo_->setEnabled(false);
    addGoMenu();
    addViewMenu();
    QAction* exittext = menuBar()->addAction("&Exit");
    exittext->setObjectName("exittext");

    // A click on a menu item flips its check before the handler runs; the
    // handlers set the checks themselves.
    connect(loadz80_, &QAction::triggered, this, [this] {
        // Undoing the automatic flip lets showFile see the state before the click: clicking an
        // already checked Z80 item unchecks it, this line checks it again, and showFile then
        // returns without reloading.
        loadz80_->setChecked(!loadz80_->isChecked());
        showFile(loadz80_, loadlst_, sourcePath_);
    });
    connect(loadlst_, &QAction::triggered, this, [this] {
        loadlst_->setChecked(!loadlst_->isChecked());
        showFile(loadlst_, loadz80_, listPath_);
    });
    connect(exittext, &QAction::triggered, this, &QWidget::close);

    // The window is never made smaller than 3500 twips either way.
    setMinimumSize(tw.px(3500), tw.px(3500));
    // The default size before any window has been shown, e.g. 492 by 355 pixels plus the menu bar
    // at a scale of 1.0.
    rememberedSize_ = QSize(tw.px(7380), tw.px(5325) + menuBar()->sizeHint().height());
}

void ViewerWindow::addGoMenu() {
    // The list has no parent until setWidget hands it to the dock.
    references_ = new QListWidget;
    references_->setObjectName("referencelist");
    connect(references_, &QListWidget::itemActivated, this, &ViewerWindow::goToReference);
    // Both signals jump, so a single click and Enter both work; a double click that fires both
    // jumps once, because goTo ignores the line the cursor is already on.
    connect(references_, &QListWidget::itemClicked, this, &ViewerWindow::goToReference);
    referencesDock_ = new QDockWidget("References", this);
    referencesDock_->setObjectName("referencesdock");
    referencesDock_->setWidget(references_);
    // Unlike the Picture dock, this one cannot float.
    referencesDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    addDockWidget(Qt::BottomDockWidgetArea, referencesDock_);

    QMenu* gomenu = menuBar()->addMenu("&Go");
    gomenu->setObjectName("gomenu");
    QAction* definition = gomenu->addAction("Go to &Definition", QKeySequence(Qt::Key_F12), this,
                                            &ViewerWindow::goToDefinition);
    definition->setObjectName("definition");
    // Back moves the current place onto the forward stack and returns to the last back entry;
    // Forward does the mirror image.
    back_ = gomenu->addAction("&Back", QKeySequence(Qt::ALT | Qt::Key_Left), this,
                              [this] { retrace(backPlaces_, forwardPlaces_); });
    back_->setObjectName("back");
    forward_ = gomenu->addAction("&Forward", QKeySequence(Qt::ALT | Qt::Key_Right), this,
                                 [this] { retrace(forwardPlaces_, backPlaces_); });
    forward_->setObjectName("forward");
    gomenu->addSeparator();
    // The dock's own toggle action keeps the menu check in step with whether the dock is visible,
    // including when it is closed by its title bar.
    QAction* showReferences = referencesDock_->toggleViewAction();
    showReferences->setText("&References");
    showReferences->setObjectName("references");
    gomenu->addAction(showReferences);
    // Both stay off until showLine finds history to step through.
    back_->setEnabled(false);
    forward_->setEnabled(false);
}

// The Picture panel, on the right and hidden until View > Picture shows it:
// most lines are no picture, and the text wants the room.
void ViewerWindow::addViewMenu() {
    // Like the list, the panel gets its owner through the dock's setWidget.
    picturePanel_ = new PictureView(nullptr);
    // A sprite's 8 or 16 pixels drawn whole, with room for the frame.
    picturePanel_->setMinimumWidth(kPictureDrawnWidth / 2 + 2 * fontMetrics().height());
    pictureDock_ = new QDockWidget("Picture", this);
    pictureDock_->setObjectName("picturedock");
    pictureDock_->setWidget(picturePanel_);
    pictureDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                              QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, pictureDock_);
    pictureDock_->hide();
    connect(pictureDock_, &QDockWidget::visibilityChanged, this, [this](bool shown) {
        // The panel skips its updates while hidden, so it catches up the moment it becomes
        // visible.
        if (shown) showPicturePanel();
    });

    QMenu* viewmenu = menuBar()->addMenu("&View");
    viewmenu->setObjectName("viewmenu");
    QAction* showPicture = pictureDock_->toggleViewAction();
    showPicture->setText("&Picture");
    showPicture->setObjectName("picturepanel");
    showPicture->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    viewmenu->addAction(showPicture);
}

// While open, the live size counts; after a close, the size saved by closeEvent or
// setRememberedSize.
QSize ViewerWindow::rememberedSize() const { return open_ ? size() : rememberedSize_; }

// A saved size below the minimum is raised to it on each side.
void ViewerWindow::setRememberedSize(const QSize& size) { rememberedSize_ = size.expandedTo(minimumSize()); }

// Nothing is loaded here; open or reload shows the new files.
void ViewerWindow::offerFiles(RunFiles files) {
    listPath_->setText(files.listPath);
    sourcePath_->setText(files.sourcePath);
    symbolPath_ = files.symbolPath;
    // shownLines_ points into lines_, which is about to be replaced, so it is dropped before the
    // move.
    shownLines_ = nullptr;
    lines_ = std::move(files.lines);
    program_ = std::move(files.program);
    programStart_ = files.programStart;
    hasFiles_ = true;
}

void ViewerWindow::open() {
    if (!hasFiles_) return;
    // Read before open_ is set, because rememberedSize returns the current size once the window
    // counts as open.
    const QSize wanted = rememberedSize();
    open_ = true;
    setWindowTitle("Kestrel");
    loadz80_->setChecked(true);
    loadlst_->setChecked(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A placer, when set, decides from the wanted size, the minimum and the frame; otherwise the
    // window is centred on the primary screen's free area, or on an empty area with no screen.
    setGeometry(placer_ ? placer_(wanted, minimumSize(), frameOf(*this))
                        : centredOnScreen(wanted, frameOf(*this), screen ? screen->availableGeometry() : QRect()));
    QMainWindow::show();
    // The references take a quarter of the height; the text, the rest.
    resizeDocks({referencesDock_}, {height() / 4}, Qt::Vertical);
    // loadfile, not readIntoView, so history from an earlier run is dropped.
    loadfile(sourcePath_->text());
    showUndo();
}

void ViewerWindow::closeViewer() {
    // close() reaches closeEvent, which also clears the files and undo; the lines after it cover a
    // viewer that is not open.
    if (open_) close();
    hasFiles_ = false;
    undoTexts_.clear();
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    // Only a window that was open has a size worth keeping.
    if (open_) rememberedSize_ = size();
    hasFiles_ = false;
    open_ = false;
    undoTexts_.clear();
    event->accept();
}

void ViewerWindow::reload() {
    // When closed, reload acts like open, which does nothing without offered files.
    if (!open_) return open();
    // readIntoView keeps the Back and Forward history, unlike loadfile, since the same file is
    // re-read.
    readIntoView(loadlst_->isChecked() ? listPath_->text() : sourcePath_->text());
    back_->setEnabled(!backPlaces_.empty());
    forward_->setEnabled(!forwardPlaces_.empty());
    showUndo();
    // The kept place is taken once, so a later reload that nobody asked to keep its place does not
    // scroll.
    const auto kept = std::exchange(kept_, std::nullopt);
    if (!kept) return;
    // Found by address and label, so a line that has moved since the place was kept is still
    // found.
    const auto found = lineOfPlace(kept->line);
    if (!found) return;
    const QTextCursor cursor(view_->document()->findBlockByNumber(*found));
    view_->setTextCursor(cursor);
    // The view scrolls by whole lines of the fixed-pitch font.
    QScrollBar* bar = view_->verticalScrollBar();
    const int lineHeight = std::max(1, view_->fontMetrics().lineSpacing());
    // The scroll moves by the gap in whole lines: a kept top of 40 pixels, a new top of 200 and
    // 16-pixel lines scroll 10 lines down, putting the line back at 40 pixels; the division
    // truncates toward zero.
    bar->setValue(bar->value() + (view_->cursorRect(cursor).top() - kept->top) / lineHeight);
}

// Lines that the run's map has no place for are skipped downward to the first that has one; past
// the map's end, nothing is kept.
void ViewerWindow::keepPlace(int line) {
    const int count = shownLines_ ? static_cast<int>(shownLines_->size()) : 0;
    while (line < count && !placeOfLine(line)) ++line;
    const auto place = placeOfLine(line);
    if (!place) return;
    const QTextCursor cursor(view_->document()->findBlockByNumber(line));
    // The place and its pixel height in the viewport are what reload needs to restore the same
    // line at the same height.
    kept_ = KeptPlace{*place, view_->cursorRect(cursor).top()};
}

// The block under the viewport's top-left corner is the first visible line.
int ViewerWindow::lineAtTop() const { return view_->cursorForPosition(QPoint(0, 0)).blockNumber(); }

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // A Ctrl+left click moves the cursor to the clicked point before jumping, and the event is
        // consumed so the view does not also handle the release.
        if (click->button() == Qt::LeftButton && click->modifiers() & Qt::ControlModifier) {
            view_->setTextCursor(view_->cursorForPosition(click->position().toPoint()));
            goToDefinition();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

std::string ViewerWindow::nameAtCursor() const {
    const QTextCursor cursor = view_->textCursor();
    return nameAt(cursor.block().text(), cursor.positionInBlock());
}

void ViewerWindow::goToDefinition() {
    // A name with no definition in the file leaves the view where it is.
    const auto found = definedAt_.find(nameAtCursor());
    if (found != definedAt_.end()) goTo(found->second);
}

void ViewerWindow::goTo(int line) {
    const int here = view_->textCursor().blockNumber();
    // No history entry for a jump to the current line.
    if (line == here) return;
    backPlaces_.push_back(historyPlace(here));
    // A new jump makes the forward places unreachable, so they are dropped.
    forwardPlaces_.clear();
    showLine(line);
}

// A place is found again by what it stands for; one that stands for
// nothing, or in a file that no longer has the run's lines, by its number.
int ViewerWindow::lineOf(const HistoryPlace& at) const {
    const auto line = at.place ? lineOfPlace(*at.place) : std::nullopt;
    return line.value_or(at.line);
}

void ViewerWindow::retrace(std::vector<HistoryPlace>& from, std::vector<HistoryPlace>& to) {
    if (from.empty()) return;
    // The current place is saved onto the other stack first, so the step can be reversed.
    to.push_back(historyPlace(view_->textCursor().blockNumber()));
    const int line = lineOf(from.back());
    from.pop_back();
    // The line is clamped to the last block, since a file re-read since then may be shorter.
    showLine(std::min(line, view_->document()->blockCount() - 1));
}

void ViewerWindow::showLine(int line) {
    view_->setTextCursor(QTextCursor(view_->document()->findBlockByNumber(line)));
    view_->centerCursor();
    // Every move refreshes Back and Forward, as the stacks may have just changed.
    back_->setEnabled(!backPlaces_.empty());
    forward_->setEnabled(!forwardPlaces_.empty());
}

// Where the name under the cursor is used, each place a line of the list
// with the text of its line; a label nobody uses says so.
void ViewerWindow::showReferences() {
    references_->clear();
    const std::string name = nameAtCursor();
    const auto defined = definedAt_.find(name);
    const auto place = defined == definedAt_.end() ? std::nullopt : placeOfLine(defined->second);
    // A name defined only through the definition lines, whose own place carries no such label,
    // gets no list.
    if (!place || place->label != name) {
        referencesDock_->setWindowTitle("References");
        return;
    }
    referencesDock_->setWindowTitle(QString::fromStdString("References to " + name));
    // References are looked up by the label's address, not its name.
    const auto refs = lines_.references.find(place->address);
    if (refs == lines_.references.end() || refs->second.empty()) {
        references_->addItem("not referenced");
        return;
    }
    for (const Reference& ref : refs->second) {
        const auto line = lineOfAddress(ref.from);
        // Each item reads as the reference's phrase and its address, e.g. "<phrase> 8003h"; a
        // line's text and number are added only when the address has a program line.
        std::string text = std::string(referencePhrase(ref.kind)) + " " + addressText(ref.from) + "h";
        auto* item = new QListWidgetItem(QString::fromStdString(text), references_);
        // An item without a line carries no data, and goToReference ignores it.
        if (!line) continue;
        item->setText(item->text() + ":  " + view_->document()->findBlockByNumber(*line).text().trimmed());
        item->setData(Qt::UserRole, *line);
    }
}

void ViewerWindow::goToReference(QListWidgetItem* item) {
    const QVariant line = item->data(Qt::UserRole);
    // The "not referenced" item and references with no program line carry no line.
    if (!line.isValid()) return;
    goTo(line.toInt());
    view_->setFocus();
}

std::optional<int> ViewerWindow::lineOfAddress(Address address) const {
    // programLineAt_ holds only the entries that findDefinitions made for the shown file.
    const auto found = programLineAt_.find(address);
    return found == programLineAt_.end() ? std::nullopt : std::optional<int>(found->second);
}

std::optional<int> ViewerWindow::lineOfPlace(const LinePlace& wanted) const {
    if (!shownLines_) return std::nullopt;
    // Not the comments above the address's line, which stand for it too.
    if (wanted.label.empty())
        if (const auto line = lineOfAddress(wanted.address)) return line;
    const LineMap& lines = *shownLines_;
    // The scan takes the first line with the address, preferring one of the same kind (labelled or
    // not); a second pass takes any kind.
    const auto at = [&](bool sameKind) {
        return std::ranges::find_if(lines, [&](const std::optional<LinePlace>& place) {
            return place && place->address == wanted.address &&
                   (!sameKind || place->label.empty() == wanted.label.empty());
        });
    };
    auto found = at(true);
    if (found == lines.end()) found = at(false);
    if (found == lines.end()) return std::nullopt;
    return static_cast<int>(found - lines.begin());
}

void ViewerWindow::findDefinitions() {
    if (!shownLines_) return;
    // Maps the exact text of each definition line to its name, so a view line can be matched
    // whole.
    std::map<QString, const std::string*> definitionLines;
    for (const DefinedName& defined : lines_.definitions)
        definitionLines.emplace(QString::fromStdString(defined.line), &defined.name);
    // The view's last block is the empty one after the last line end.
    QTextBlock block = view_->document()->begin();
    // The block walks in step with the map's index; try_emplace keeps the first line found for
    // each label and address.
    for (std::size_t line = 0; line < shownLines_->size(); ++line, block = block.next()) {
        const auto& place = (*shownLines_)[line];
        if (place && !place->label.empty())
            definedAt_.try_emplace(place->label, static_cast<int>(line));
        // The lines above a label start with ";"; its program line with an
        // instruction, or in the listing with its address.
        else if (place && !block.text().trimmed().startsWith(';'))
            programLineAt_.try_emplace(place->address, static_cast<int>(line));
        else if (const auto name = definitionLines.find(block.text()); name != definitionLines.end())
            definedAt_.try_emplace(*name->second, static_cast<int>(line));
    }
}

void ViewerWindow::showUndo() { undo_->setEnabled(hasFiles_ && !undoTexts_.empty()); }

void ViewerWindow::showFile(QAction* chosen, QAction* other, QLabel* pathLabel) {
    // A checked item means its file is already shown, so nothing reloads.
    if (chosen->isChecked()) return;  // its file is already in the view
    chosen->setChecked(true);
    other->setChecked(false);
    loadfile(pathLabel->text());
}

// The text actions, and what the symbol file can say of the line; a mark
// on a line of the selection covers all of its lines.
void ViewerWindow::showLineMenu(const QPoint& at) {
    // The unique_ptr deletes the menu once exec returns.
    const std::unique_ptr<QMenu> menu(view_->createStandardContextMenu(at));
    const int clicked = view_->cursorForPosition(at).blockNumber();
    // Symbol items need the run's files and a mapped line under the click.
    const auto line = hasFiles_ ? placeOfLine(clicked) : std::nullopt;
    if (line) {
        const QTextCursor selection = view_->textCursor();
        const int first = view_->document()->findBlock(selection.selectionStart()).blockNumber();
        const int last = view_->document()->findBlock(selection.selectionEnd()).blockNumber();
        const bool inSelection = selection.hasSelection() && clicked >= first && clicked <= last;
        // A selection that takes in the clicked line turns into one span for the mark items; one
        // without bytes falls back to the clicked line.
        const auto marked = inSelection ? placeOfLines(first, last) : line;
        // The kept place lets the reload after an edit bring the clicked line back to the same
        // height.
        keepPlace(clicked);
        addSymbolItems(*menu, *line, marked.value_or(*line));
    }
    menu->exec(view_->viewport()->mapToGlobal(at));
}

std::optional<LinePlace> ViewerWindow::placeOfLine(int line) const {
    const auto number = static_cast<std::size_t>(line);
    if (!shownLines_ || number >= shownLines_->size()) return std::nullopt;
    return (*shownLines_)[number];
}

// The span runs from the first line holding bytes to the furthest end among them, e.g. 3 bytes at
// 8000h and 2 at 8003h give 8000h with 5 bytes.
std::optional<LinePlace> ViewerWindow::placeOfLines(int first, int last) const {
    std::optional<LinePlace> span;
    Address end = 0;
    for (int line = first; line <= last; ++line) {
        const auto place = placeOfLine(line);
        if (!place || place->bytes == 0) continue;
        if (!span) span = LinePlace{place->address, 0, {}};
        end = std::max(end, place->address + static_cast<Address>(place->bytes));
    }
    if (span) span->bytes = static_cast<std::uint32_t>(end - span->address);
    return span;
}

// A label's line may be renamed; a line that holds bytes may be marked
// (with the lines selected with it) and commented.
void ViewerWindow::addSymbolItems(QMenu& menu, const LinePlace& line, const LinePlace& marked) {
    // Neither label nor bytes: the menu keeps only the text actions.
    if (line.label.empty() && line.bytes == 0) return;
    menu.addSeparator();
    const auto addItem = [&](const char* text, const char* name, auto handler) {
        QAction* action = menu.addAction(text);
        action->setObjectName(name);
        // The items show even without a symbol file, disabled.
        action->setEnabled(!symbolPath_.isEmpty());
        connect(action, &QAction::triggered, this, handler);
    };
    if (!line.label.empty()) addItem("Rename...", "rename", [this, line] { rename(line); });
    if (line.bytes == 0) return;
    for (const MarkItem& item : kMarkItems)
        addItem(item.text, item.name, [this, marked, mark = item.mark] { setEntry(markEntry(marked, mark)); });
    addItem("Mark as Sprite...", "marksprite", [this, marked] { markSprite(marked); });
    addItem("Comment...", "comment", [this, line] { comment(line); });
    // Show as Picture is offered only when the address falls within the run's program bytes.
    if (programFrom(line.address).empty()) return;
    QAction* picture = menu.addAction("Show as Picture");
    picture->setObjectName("picture");
    connect(picture, &QAction::triggered, this, [this, line] { showPicture(line); });
}

std::span<const std::uint8_t> ViewerWindow::programFrom(Address address) const {
    // The start check comes first, so the subtraction cannot wrap; e.g. with a start of 8000h and
    // 100h bytes, 80FFh gives 1 byte and 8100h none.
    if (address < programStart_ || address - programStart_ >= static_cast<Address>(program_.size())) return {};
    return std::span(program_).subspan(static_cast<std::size_t>(address - programStart_));
}

void ViewerWindow::showPicture(const LinePlace& line) {
    // One picture window is made on first use and reused afterwards.
    if (!picture_) picture_ = new PictureWindow(this);
    const auto bytes = programFrom(line.address);
    picture_->showBytes(line.address, {bytes.begin(), bytes.end()});
    picture_->show();
    picture_->raise();
}

void ViewerWindow::showPicturePanel() {
    if (!pictureDock_->isVisible()) return;
    const auto line = placeOfLine(view_->textCursor().blockNumber());
    // A line without bytes, or outside the program, shows the message instead of a picture.
    const auto bytes = line && line->bytes > 0 ? programFrom(line->address) : std::span<const std::uint8_t>{};
    if (bytes.empty()) {
        pictureDock_->setWindowTitle("Picture");
        picturePanel_->showNone("No bytes on this line");
        return;
    }
    pictureDock_->setWindowTitle("Picture at " + QString::fromStdString(addressText(line->address)) + "h");
    picturePanel_->showBytes({bytes.begin(), bytes.end()});
}

void ViewerWindow::markSprite(const LinePlace& marked) {
    QStringList widths;
    for (const std::uint32_t width : kPictureWidths) {
        const std::uint32_t bytes = width / 8;
        // Each width becomes a choice such as "16 pixels (2 bytes a row)", with the plural dropped
        // for one byte.
        widths << QString("%1 pixels (%2 byte%3 a row)").arg(width).arg(bytes).arg(bytes == 1 ? "" : "s");
    }
    bool given = false;
    const QString where = QString::fromStdString(addressText(marked.address));
    const QString chosen = QInputDialog::getItem(this, "Mark as Sprite", "Width of the sprite at " + where + "h:",
                                                 widths, 0, false, &given);
    // The list is built in kPictureWidths' order, so the chosen text's index picks the width.
    if (given) setEntry(spriteEntry(marked, kPictureWidths[static_cast<std::size_t>(widths.indexOf(chosen))]));
}

void ViewerWindow::rename(const LinePlace& line) {
    const QString label = QString::fromStdString(line.label);
    bool given = false;
    const QString name =
        QInputDialog::getText(this, "Rename", "New name for " + label + ":", QLineEdit::Normal, label, &given);
    if (!given) return;
    const SymbolEntry entry = nameEntry(line.address, name.toStdString());
    // The check sees the symbol file's current text, the run's lines and, when known, the system
    // names; an empty answer means the name is accepted.
    const std::string problem =
        renameProblem(readWholeFile(local(symbolPath_)).value_or(""), lines_, entry,
                      systemNames_ ? &*systemNames_ : nullptr);
    if (problem.empty()) setEntry(entry);
    else refuse(problem);
}

void ViewerWindow::comment(const LinePlace& line) {
    bool given = false;
    const QString where = QString::fromStdString(addressText(line.address));
    const QString text =
        QInputDialog::getText(this, "Comment", "Comment above " + where + "h:", QLineEdit::Normal, QString(), &given);
    if (given) setEntry(commentEntry(line.address, text.toStdString()));
}

void ViewerWindow::refuse(const std::string& problem) {
    QMessageBox box(QMessageBox::Warning, "Kestrel", QString::fromStdString(problem), QMessageBox::Ok, this);
    box.exec();
}

void ViewerWindow::setEntry(const SymbolEntry& entry) {
    // The earlier text is read before writing; a missing file is kept as empty text, so undo
    // writes an empty file.
    const std::string before = readWholeFile(local(symbolPath_)).value_or("");
    const std::string problem = writeSymbolEntry(local(symbolPath_), entry);
    if (!problem.empty()) return refuse(problem);
    // Undo is recorded only after the write succeeds.
    undoTexts_.push_back(before);
    emit symbolFileChanged();
}

void ViewerWindow::undo() {
    if (!hasFiles_ || undoTexts_.empty()) return;
    // Keeping the top line lets the reload that follows the change leave the view where it was.
    keepPlace(lineAtTop());
    if (const std::string problem = writeSymbolText(local(symbolPath_), undoTexts_.back()); !problem.empty())
        return refuse(problem);
    // The text is dropped only after it is written back, so a failed undo can be tried again.
    undoTexts_.pop_back();
    emit symbolFileChanged();
}

// The file as it is now: each of its lines on a line of the view, or why
// it cannot be shown. The run's map of the lines holds while the file has
// as many lines as the run wrote.
void ViewerWindow::loadfile(const QString& path) {
    // History belongs to the file it was made in, so a different file starts with none.
    backPlaces_.clear();
    forwardPlaces_.clear();
    back_->setEnabled(false);
    forward_->setEnabled(false);
    readIntoView(path);
}

void ViewerWindow::readIntoView(const QString& path) {
    // Map and indexes are reset first, so a missing file leaves none of the previous file's
    // behind.
    shownLines_ = nullptr;
    definedAt_.clear();
    programLineAt_.clear();
    const auto content = readWholeFile(local(path));
    if (!content) {
        view_->setPlainText(missingFileMessage(path));
        return;
    }
    // Rejoining with '\n' after every line gives one line end style and leaves the empty last
    // block that findDefinitions expects.
    const std::vector<std::string_view> lines = splitLines(*content);
    std::string text;
    text.reserve(content->size() + lines.size());
    for (const std::string_view line : lines) (text += line) += '\n';
    // Latin-1 maps each byte to one character, so the view's text keeps the file's byte values.
    view_->setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    const LineMap& written = path == listPath_->text() ? lines_.listing : lines_.source;
    // The map is trusted only on a matching count: a 200-line file with a 200-entry map keeps it,
    // while 201 lines leave no map, and with it no definitions, references or symbol items.
    if (written.size() == lines.size()) shownLines_ = &written;
    findDefinitions();
    showReferences();
    showPicturePanel();
}

}  // namespace kestrel::ui
