#include "viewer_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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
#include "find_bar.h"
#include "picture_window.h"
#include "screen_fit.h"
#include "twips.h"

namespace kestrel::ui {

namespace {

constexpr int kViewPointSize = 9;

// A font whose family the machine has and the font system confirms as
// fixed pitch, so listing columns line up: the system's fixed font when it
// is one (some systems name a family that resolves to a proportional one),
// else the first fixed-pitch family installed.
QFont fixedPitchFont() {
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
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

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
constexpr MarkItem kMarkItems[] = {
    {"Mark as Code", "markcode", LineMark::Code},
    {"Mark as Bytes", "markbytes", LineMark::Bytes},
    {"Mark as Words", "markwords", LineMark::Words},
    {"Mark as String", "markstring", LineMark::String},
};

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
    grid->addWidget(view_, 0, 0);
    findBar_ = new FindBar(view_, body);
    grid->addWidget(findBar_, 1, 0);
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
    QAction* exittext = menuBar()->addAction("&Exit");
    exittext->setObjectName("exittext");

    // A click on a menu item flips its check before the handler runs; the
    // handlers set the checks themselves.
    connect(loadz80_, &QAction::triggered, this, [this] {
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
    rememberedSize_ = QSize(tw.px(7380), tw.px(5325) + menuBar()->sizeHint().height());
}

QSize ViewerWindow::rememberedSize() const { return open_ ? size() : rememberedSize_; }

void ViewerWindow::setRememberedSize(const QSize& size) { rememberedSize_ = size.expandedTo(minimumSize()); }

void ViewerWindow::offerFiles(RunFiles files) {
    listPath_->setText(files.listPath);
    sourcePath_->setText(files.sourcePath);
    symbolPath_ = files.symbolPath;
    shownLines_ = nullptr;
    lines_ = std::move(files.lines);
    program_ = std::move(files.program);
    programStart_ = files.programStart;
    hasFiles_ = true;
}

void ViewerWindow::open() {
    if (!hasFiles_) return;
    const QSize wanted = rememberedSize();
    open_ = true;
    setWindowTitle("Kestrel");
    loadz80_->setChecked(true);
    loadlst_->setChecked(false);
    const QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(placer_ ? placer_(wanted, minimumSize(), frameOf(*this))
                        : centredOnScreen(wanted, frameOf(*this), screen ? screen->availableGeometry() : QRect()));
    QMainWindow::show();
    loadfile(sourcePath_->text());
    showUndo();
}

void ViewerWindow::closeViewer() {
    if (open_) close();
    hasFiles_ = false;
    undoTexts_.clear();
}

void ViewerWindow::closeEvent(QCloseEvent* event) {
    if (open_) rememberedSize_ = size();
    hasFiles_ = false;
    open_ = false;
    undoTexts_.clear();
    event->accept();
}

void ViewerWindow::reload() {
    if (!open_) return open();
    loadfile(loadlst_->isChecked() ? listPath_->text() : sourcePath_->text());
    showUndo();
    const auto kept = std::exchange(kept_, std::nullopt);
    if (!kept || !shownLines_) return;
    // The line of the address that is most like the one left: a label's
    // line for a label's.
    const LineMap& lines = *shownLines_;
    const auto at = [&](bool sameKind) {
        return std::ranges::find_if(lines, [&](const std::optional<LinePlace>& place) {
            return place && place->address == kept->line.address &&
                   (!sameKind || place->label.empty() == kept->line.label.empty());
        });
    };
    auto found = at(true);
    if (found == lines.end()) found = at(false);
    if (found == lines.end()) return;
    const QTextCursor cursor(view_->document()->findBlockByNumber(static_cast<int>(found - lines.begin())));
    view_->setTextCursor(cursor);
    // The view scrolls by whole lines of the fixed-pitch font.
    QScrollBar* bar = view_->verticalScrollBar();
    const int lineHeight = std::max(1, view_->fontMetrics().lineSpacing());
    bar->setValue(bar->value() + (view_->cursorRect(cursor).top() - kept->top) / lineHeight);
}

void ViewerWindow::keepPlace(int line) {
    const int count = shownLines_ ? static_cast<int>(shownLines_->size()) : 0;
    while (line < count && !placeOfLine(line)) ++line;
    const auto place = placeOfLine(line);
    if (!place) return;
    const QTextCursor cursor(view_->document()->findBlockByNumber(line));
    kept_ = KeptPlace{*place, view_->cursorRect(cursor).top()};
}

int ViewerWindow::lineAtTop() const { return view_->cursorForPosition(QPoint(0, 0)).blockNumber(); }

void ViewerWindow::showUndo() { undo_->setEnabled(hasFiles_ && !undoTexts_.empty()); }

void ViewerWindow::showFile(QAction* chosen, QAction* other, QLabel* pathLabel) {
    if (chosen->isChecked()) return;  // its file is already in the view
    chosen->setChecked(true);
    other->setChecked(false);
    loadfile(pathLabel->text());
}

// The text actions, and what the symbol file can say of the line; a mark
// on a line of the selection covers all of its lines.
void ViewerWindow::showLineMenu(const QPoint& at) {
    const std::unique_ptr<QMenu> menu(view_->createStandardContextMenu(at));
    const int clicked = view_->cursorForPosition(at).blockNumber();
    const auto line = hasFiles_ ? placeOfLine(clicked) : std::nullopt;
    if (line) {
        const QTextCursor selection = view_->textCursor();
        const int first = view_->document()->findBlock(selection.selectionStart()).blockNumber();
        const int last = view_->document()->findBlock(selection.selectionEnd()).blockNumber();
        const bool inSelection = selection.hasSelection() && clicked >= first && clicked <= last;
        const auto marked = inSelection ? placeOfLines(first, last) : line;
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
    if (line.label.empty() && line.bytes == 0) return;
    menu.addSeparator();
    const auto addItem = [&](const char* text, const char* name, auto handler) {
        QAction* action = menu.addAction(text);
        action->setObjectName(name);
        action->setEnabled(!symbolPath_.isEmpty());
        connect(action, &QAction::triggered, this, handler);
    };
    if (!line.label.empty()) addItem("Rename...", "rename", [this, line] { rename(line); });
    if (line.bytes == 0) return;
    for (const MarkItem& item : kMarkItems)
        addItem(item.text, item.name, [this, marked, mark = item.mark] { setEntry(markEntry(marked, mark)); });
    addItem("Comment...", "comment", [this, line] { comment(line); });
    if (line.address < programStart_ || line.address - programStart_ >= static_cast<Address>(program_.size())) return;
    QAction* picture = menu.addAction("Show as Picture");
    picture->setObjectName("picture");
    connect(picture, &QAction::triggered, this, [this, line] { showPicture(line); });
}

void ViewerWindow::showPicture(const LinePlace& line) {
    if (!picture_) picture_ = new PictureWindow(this);
    const auto from = program_.begin() + static_cast<std::ptrdiff_t>(line.address - programStart_);
    picture_->showBytes(line.address, std::vector<std::uint8_t>(from, program_.end()));
    picture_->show();
    picture_->raise();
}

void ViewerWindow::rename(const LinePlace& line) {
    const QString label = QString::fromStdString(line.label);
    bool given = false;
    const QString name =
        QInputDialog::getText(this, "Rename", "New name for " + label + ":", QLineEdit::Normal, label, &given);
    if (!given) return;
    const SymbolEntry entry = nameEntry(line.address, name.toStdString());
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
    const std::string before = readWholeFile(local(symbolPath_)).value_or("");
    const std::string problem = writeSymbolEntry(local(symbolPath_), entry);
    if (!problem.empty()) return refuse(problem);
    undoTexts_.push_back(before);
    emit symbolFileChanged();
}

void ViewerWindow::undo() {
    if (!hasFiles_ || undoTexts_.empty()) return;
    keepPlace(lineAtTop());
    if (const std::string problem = writeSymbolText(local(symbolPath_), undoTexts_.back()); !problem.empty())
        return refuse(problem);
    undoTexts_.pop_back();
    emit symbolFileChanged();
}

// The file as it is now: each of its lines on a line of the view, or why
// it cannot be shown. The run's map of the lines holds while the file has
// as many lines as the run wrote.
void ViewerWindow::loadfile(const QString& path) {
    shownLines_ = nullptr;
    const auto content = readWholeFile(local(path));
    if (!content) {
        view_->setPlainText(missingFileMessage(path));
        return;
    }
    const std::vector<std::string_view> lines = splitLines(*content);
    std::string text;
    text.reserve(content->size() + lines.size());
    for (const std::string_view line : lines) (text += line) += '\n';
    view_->setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    const LineMap& written = path == listPath_->text() ? lines_.listing : lines_.source;
    if (written.size() == lines.size()) shownLines_ = &written;
}

}  // namespace kestrel::ui
