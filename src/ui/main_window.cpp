#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>
#include <variant>

#include "about_window.h"
#include "design_layout.h"
#include "drive_list.h"
#include "elided_line.h"
#include "file_list.h"
#include "folder_list.h"
#include "messages_window.h"
#include "run/include_file.h"
#include "run/output_paths.h"
#include "run/symbol_file.h"
#include "screen_fit.h"
#include "settings/recent_files.h"
#include "settings/startup.h"
#include "settings/window_places.h"
#include "twips.h"
#include "viewer_window.h"

namespace kestrel::ui {

namespace {

std::string local(const QString& text) { return QFile::encodeName(text).toStdString(); }
QString shown(const std::string& text) { return QFile::decodeName(text.c_str()); }

const std::string kDefaultOrigin = "9327";

// The captions of the two buttons, with their access keys.
const QString kStartCaption = "&Start";
const QString kExitCaption = "E&xit";
const QString kStopCaption = "S&top";

QString withSeparator(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

QTimer* timer(QObject* parent, const char* name, int interval) {
    auto* t = named(new QTimer(parent), name);
    t->setInterval(interval);
    return t;
}

// The one local file or folder a drag carries; empty for anything else.
QString droppedPath(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
}

// How each control follows the window as it grows: the folder column, the
// file list and the name boxes share the extra width; the buttons and the
// origin keep to the right edge; the lists take the extra height, and the
// status row keeps to the foot.
constexpr Stretch kDriveColumn{0, 0.3, 0, 0};
constexpr Stretch kFolderColumn{0, 0.3, 0, 1};
constexpr Stretch kFileColumn{0.3, 0.6, 0, 1};
constexpr Stretch kNameCaption{0.6, 0.6, 0, 0};
constexpr Stretch kNameBox{0.6, 1, 0, 0};
constexpr Stretch kRightEdge{1, 1, 0, 0};
constexpr Stretch kStatusLine{0, 1, 1, 1};
constexpr Stretch kProgressLine{0.3, 0.3, 1, 1};
constexpr Stretch kClockLine{1, 1, 1, 1};

}  // namespace

MainWindow::MainWindow(WindowSetup setup) : setup_(std::move(setup)) {
    setObjectName("Form1");
    setWindowTitle("Kestrel");
    setAcceptDrops(true);
    viewer_ = std::make_unique<ViewerWindow>();
    viewer_->setPlacer([this](QSize inner, QSize smallest, QMargins frame) { return placeBeside(inner, smallest, frame); });
    messages_ = new MessagesWindow(this);
    // Queued: the run starts once the viewer's menu and dialogs are done.
    connect(viewer_.get(), &ViewerWindow::symbolFileChanged, this, &MainWindow::runAgain, Qt::QueuedConnection);
    buildControls();
    buildMenus();
    const IniFile settings = IniFile::read(setup_.settingsFile);
    restoreSettings(settings);
    restorePlaces(settings);
    if (!setup_.openFile.isEmpty()) openFile(setup_.openFile);
    else selectLastFile();
}

// A run under way is stopped, and ends before the window it reports to.
MainWindow::~MainWindow() {
    if (!worker_.joinable()) return;
    report_->requestStop();
    worker_.join();
}

void MainWindow::buildControls() {
    const Twips tw(layoutScale(fontMetrics().height()));
    auto* body = new QWidget(this);
    setCentralWidget(body);
    auto* layout = new DesignLayout(body, QSize(tw.px(7035), tw.px(2625)));
    layout->setSpacing(tw.px(120));

    // Boxes are at least as high as the font needs.
    auto place = [&](QWidget* w, int left, int top, int width, int height, Stretch stretch) {
        QRect r = tw.rect(left, top, width, height);
        r.setHeight(std::max(r.height(), w->sizeHint().height()));
        layout->add(w, r, stretch);
    };
    // A caption or line sized to its text.
    auto caption = [&](QLabel* label, const char* name, int left, int top, Stretch stretch) {
        named(label, name);
        layout->add(label, QRect(tw.px(left), tw.px(top), 0, 0), stretch);
        return label;
    };
    auto box = [&](const char* name) {
        auto* edit = named(new QLineEdit(body), name);
        edit->setAcceptDrops(false);  // a dropped file is opened, not typed in
        return edit;
    };

    driveList_ = named(new DriveList(body), "Drive1");
    place(driveList_, 105, 165, 1815, 315, kDriveColumn);
    folderList_ = named(new FolderList(body), "Dir1");
    layout->add(folderList_, tw.rect(120, 480, 1815, 1890), kFolderColumn);
    fileList_ = named(new FileList(body), "File1");
    layout->add(fileList_, tw.rect(1920, 150, 1695, 2235), kFileColumn);

    caption(new QLabel("List File", body), "Label3", 3840, 120, kNameCaption);
    listingNameBox_ = box("Text2");
    place(listingNameBox_, 3840, 360, 1455, 285, kNameBox);
    caption(new QLabel("Disassembled File", body), "Label4", 3840, 840, kNameCaption);
    sourceNameBox_ = box("Text3");
    place(sourceNameBox_, 3840, 1080, 1455, 285, kNameBox);
    unsquishedCaption_ = caption(new QLabel("Unsquished File", body), "Label2", 3840, 1560, kNameCaption);
    unsquishedCaption_->hide();
    unsquishedNameBox_ = box("Text4");
    place(unsquishedNameBox_, 3840, 1800, 1455, 285, kNameBox);
    unsquishedNameBox_->hide();
    caption(new QLabel(".org", body), "Label1", 5640, 1560, kRightEdge);
    originBox_ = box("Text1");
    originBox_->setText(shown(kDefaultOrigin));
    // Up to eight hexadecimal digits, with the assembler's "h" after them.
    originBox_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,8}[hH]?"), originBox_));
    place(originBox_, 6000, 1560, 855, 285, kRightEdge);

    // Enter on a focused button presses it, as Space does.
    startButton_ = named(new QPushButton(kStartCaption, body), "Command1");
    startButton_->setAutoDefault(true);
    layout->add(startButton_, tw.rect(5760, 120, 1095, 375), kRightEdge);
    stopExitButton_ = named(new QPushButton(kExitCaption, body), "Command2");
    stopExitButton_->setAutoDefault(true);
    layout->add(stopExitButton_, tw.rect(5760, 600, 1095, 375), kRightEdge);

    // The status line reaches to the progress line or the clock, whichever
    // shows first on its right, and never under either.
    statusLine_ = named(new ElidedLine(body), "Label5");
    layout->addLine(statusLine_, QRect(tw.px(120), tw.px(2400), tw.px(7035 - 2 * 120), 0), kStatusLine);
    progressLine_ = caption(new QLabel(body), "Label7", 2280, 2400, kProgressLine);
    progressLine_->hide();
    clockLine_ = caption(new QLabel(body), "Label6", 6000, 2400, kClockLine);
    clockLine_->hide();

    QWidget* order[] = {driveList_,         folderList_,  fileList_,       listingNameBox_, sourceNameBox_,
                        unsquishedNameBox_, startButton_, stopExitButton_, originBox_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    progressTimer_ = timer(this, "Timer1", 50);
    clockTimer_ = timer(this, "Timer4", 1000);
    connect(progressTimer_, &QTimer::timeout, this, [this] { showProgress(report_->progress()); });
    connect(clockTimer_, &QTimer::timeout, this, [this] {
        clock_.tick();
        showLine(clockLine_, shown(clock_.text()));
    });

    connect(driveList_, &DriveList::driveChanged, this, &MainWindow::driveChosen);
    connect(folderList_, &FolderList::pathChanged, this, &MainWindow::folderChosen);
    connect(fileList_, &FileList::fileSelected, this, &MainWindow::fileSelected);
    connect(fileList_, &FileList::fileActivated, this, [this] { start(); });
    connect(startButton_, &QPushButton::clicked, this, [this] { start(); });
    auto* startKey = named(new QAction(this), "startkey");
    startKey->setShortcut(Qt::Key_F5);
    addAction(startKey);
    connect(startKey, &QAction::triggered, startButton_, &QPushButton::click);  // nothing while greyed
    connect(stopExitButton_, &QPushButton::clicked, this, &MainWindow::stopOrExit);
}

void MainWindow::buildMenus() {
    menus_ = buildMainMenus(menuBar());
    connect(menus_.open, &QAction::triggered, this, &MainWindow::chooseFile);
    connect(menus_.recent, &QMenu::aboutToShow, this, &MainWindow::showRecentFiles);
    connect(menus_.outputFolder, &QAction::triggered, this, &MainWindow::openOutputFolder);
    connect(menus_.messages, &QAction::triggered, this, &MainWindow::showMessages);
    connect(menus_.help, &QAction::triggered, this, &MainWindow::openHelp);
    connect(menus_.refreshit, &QAction::triggered, this, &MainWindow::refreshList);
    connect(menus_.hiddenFolders, &QAction::toggled, folderList_, &FolderList::showHidden);
    connect(menus_.about, &QAction::triggered, this, &MainWindow::openAbout);
    connect(menus_.exit, &QAction::triggered, this, &MainWindow::exitWritingSettings);
    for (const auto& [option, action] : menus_.items) {
        connect(action, &QAction::triggered, this, [this, option = option] {
            clickItem(option, menu_);
            showMenu();
        });
    }
}

void MainWindow::showMenu() {
    showOptionMenu(menus_, menu_);
    unsquishedNameBox_->setEnabled(menu_.unsquishedNameEnabled);
}

void MainWindow::restoreSettings(const IniFile& settings) {
    const BrowserPosition position = loadSettings(settings, menu_);
    recentFiles_ = readRecentFiles(settings);
    menus_.hiddenFolders->setChecked(readHiddenFoldersShown(settings));
    menus_.recent->setEnabled(!recentFiles_.empty());
    showMenu();
    folderList_->setPath(setup_.startFolder);
    // A drive or folder that has gone since is passed over.
    if (position.drive) driveList_->setDrive(shown(*position.drive));
    if (position.path) folderList_->setPath(shown(*position.path));
}

// The designed size is the first one; a stored place and size come back,
// made no smaller than designed and kept on the screen.
void MainWindow::restorePlaces(const IniFile& settings) {
    layout()->activate();  // the designed size becomes the smallest
    fitToScreen();
    resize(minimumSize());
    if (const auto size = readViewerSize(settings))
        viewer_->setRememberedSize(QSize(size->width, size->height));
    const auto place = readWindowPlace(settings);
    if (!place) return;
    const QRect stored(place->left, place->top, place->size.width, place->size.height);
    const QRect wanted(stored.topLeft(), stored.size().expandedTo(minimumSize()));
    setGeometry(keptOnScreen(wanted, frameOf(*this), freeAreaAt(stored.topLeft())));
    if (place->maximized) setWindowState(windowState() | Qt::WindowMaximized);
    placed_ = true;
}

// A screen smaller than the designed size (a large scale on a small
// screen) gets the controls in a scrolled area, so every one can be reached.
void MainWindow::fitToScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize room = screen->availableGeometry().size().shrunkBy(frameOf(*this));
    const QSize designed = minimumSize();
    if (room.expandedTo(designed) == room) return;
    auto* scroll = named(new QScrollArea(this), "controlscroll");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(takeCentralWidget());
    setCentralWidget(scroll);
    // The window is as large as the screen lets it be, and may grow.
    setMinimumSize(designed.boundedTo(room));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placed_) return;
    placed_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(centredOnScreen(size(), frameOf(*this), screen->availableGeometry()));
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (fileList_->isEnabled() && !droppedPath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedPath(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openFile(path);
}

void MainWindow::openFile(const QString& path) {
    if (!fileList_->isEnabled()) return;  // a run holds the browser
    const QFileInfo info(path);
    if (!info.exists()) {
        setStatus("Cannot read " + local(info.fileName()) + ": No such file or directory");
        return;
    }
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!folderList_->setPath(folder)) {
        setStatus("Cannot read the folder " + local(folder));
        return;
    }
    if (info.isDir()) return;
    if (fileList_->selectName(info.fileName())) rememberFile(info.absoluteFilePath());
    else setStatus(local(info.fileName()) + " is not a .83p, .82p or .8xp program");
}

// The system's file dialog, on the folder the browser shows.
void MainWindow::chooseFile() {
    // The extensions the file list shows: programs, groups and applications.
    const QString path = QFileDialog::getOpenFileName(
        this, "Open", fileList_->folder(), "Calculator files (" + programPattern().replace(';', ' ') + ");;All files (*)");
    if (!path.isEmpty()) openFile(path);
}

void MainWindow::showRecentFiles() {
    menus_.recent->clear();
    int number = 0;
    for (const std::string& path : recentFiles_) {
        const QString shownPath = shown(path);
        QAction* item = menus_.recent->addAction(QString("&%1 %2").arg(++number).arg(shownPath));
        item->setObjectName(QString("recent%1").arg(number));
        connect(item, &QAction::triggered, this, [this, shownPath] { openFile(shownPath); });
    }
}

void MainWindow::rememberFile(const QString& path) {
    addRecentFile(recentFiles_, local(path));
    menus_.recent->setEnabled(true);
}

// The last program opened is selected again when the browser comes back on
// its folder.
void MainWindow::selectLastFile() {
    if (recentFiles_.empty()) return;
    const QFileInfo last(shown(recentFiles_.front()));
    if (last.absolutePath() == QDir(folderList_->path()).absolutePath()) fileList_->selectName(last.fileName());
}

// The folder of the outputs the viewer has, else the one the browser shows.
void MainWindow::openOutputFolder() {
    const QString folder = viewedRun_ ? QFileInfo(shown(outputPaths(*viewedRun_, false)[0])).absolutePath()
                                      : fileList_->folder();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) setStatus("Cannot open the folder " + local(folder));
}

void MainWindow::openHelp() {
    if (!QFileInfo::exists(setup_.helpFile) || !QDesktopServices::openUrl(QUrl::fromLocalFile(setup_.helpFile)))
        setStatus("Cannot open the help file " + local(setup_.helpFile));
}

void MainWindow::bringToFront(const QString& file) {
    // While About is up it stands for the program.
    QWidget* front = about_ && about_->isVisible() ? static_cast<QWidget*>(about_.get()) : this;
    front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
    front->show();
    front->raise();
    front->activateWindow();
    if (file.isEmpty()) return;
    if (running()) fileAfterRun_ = file;
    else openFile(file);
}

// Browser

void MainWindow::clearNames() {
    listingNameBox_->clear();
    sourceNameBox_->clear();
    unsquishedNameBox_->clear();
}

void MainWindow::driveChosen(const QString& drive) {
    clearNames();
    setStatus("");
    for (;;) {
        if (folderList_->setPath(folderOnDrive_.value(drive, drive)) || folderList_->setPath(drive)) return;
        const QString name = withSeparator(drive);
        QMessageBox box(QMessageBox::Warning, "Error : " + name,
                        "Could not read from\ndrive " + name,
                        QMessageBox::Retry | QMessageBox::Cancel, this);
        if (box.exec() != QMessageBox::Retry) break;
    }
    // Back to the drive of the folder still shown.
    driveList_->showDrive(DriveList::driveOf(folderList_->path()));
    folderList_->setPath(folderList_->path());
}

void MainWindow::folderChosen(const QString& folder) {
    clearNames();
    setStatus("");
    driveList_->showDrive(DriveList::driveOf(folder));
    folderOnDrive_[driveList_->drive()] = folder;
    fileList_->setFolder(folder);
}

void MainWindow::fileSelected(const QString& name) {
    const std::string inputName = local(name);
    const SelectedFile selected = selectFile(local(withSeparator(fileList_->folder())) + inputName, inputName);
    selectedKind_ = selected.kind;
    originBox_->setText(shown(selectedKind_ ? originFor(*selectedKind_, kDefaultOrigin) : kDefaultOrigin));
    const OutputNames names = proposeOutputNames(inputName);
    listingNameBox_->setText(shown(names.listing));
    sourceNameBox_->setText(shown(names.source));
    unsquishedNameBox_->setText(shown(names.unsquished));
    setStatus(selected.status);
    showSquishedName(selectedKind_ && selectedKind_->squished);
}

void MainWindow::showSquishedName(bool shown) {
    unsquishedCaption_->setVisible(shown);
    unsquishedNameBox_->setVisible(shown);
}

void MainWindow::refreshList() {
    fileList_->setPattern("*.xxx");
    originBox_->clear();
    clearNames();
    setStatus("");
    QCoreApplication::processEvents();
    fileList_->setPattern(programPattern());
}

// Start, Stop and Exit

void MainWindow::start() {
    RunRequest request;
    request.folder = local(withSeparator(fileList_->folder()));
    request.inputName = local(fileList_->selectedName());
    // An origin the user typed is checked as one, and the run says so when
    // the program's kind sets another.
    request.originText = local(originBox_->text());
    request.originTyped = originBox_->isModified();
    // The box shows the origin the run takes: the one the program's kind asks for.
    if (selectedKind_ && !request.inputName.empty())
        originBox_->setText(shown(originFor(*selectedKind_, request.originText)));
    request.outputs = {local(listingNameBox_->text()), local(sourceNameBox_->text()),
                       local(unsquishedNameBox_->text())};
    request.dataDir = setup_.tableDir;
    request.options = options();
    request.lineMap = true;  // for the viewer's Rename and Mark
    if (!request.inputName.empty()) rememberFile(shown(request.folder + request.inputName));
    run(request);
}

void MainWindow::runAgain() {
    if (!viewedRun_ || running()) return;
    run(RunRequest(*viewedRun_), true);
}

void MainWindow::run(const RunRequest& request, bool again) {
    // Status lines of the checks are shown at once; those of the run come
    // from its thread, queued in the order it gives them.
    report_ = std::make_unique<RunReport>([this](const std::string& text) {
        if (QThread::currentThread() == thread()) setStatus(text);
        else QMetaObject::invokeMethod(this, [this, text] { setStatus(text); }, Qt::QueuedConnection);
    });
    auto accepted = acceptRun(request, *report_);
    if (const auto* refused = std::get_if<RunResult>(&accepted)) {
        showEnd(request, *refused);
        return;
    }
    startClock();
    if (again) viewer_->withdrawFiles();
    else viewer_->closeViewer();
    runningAgain_ = again;
    storeBrowserPosition();
    enterBusy();
    running_ = request;
    worker_ = std::thread([this, accepted = std::get<AcceptedRun>(std::move(accepted))] {
        RunResult result = makeRun(*running_, accepted, *report_);
        QMetaObject::invokeMethod(this, [this, result = std::move(result)] { endRun(result); }, Qt::QueuedConnection);
    });
}

void MainWindow::endRun(const RunResult& result) {
    worker_.join();
    const RunRequest request = *std::exchange(running_, std::nullopt);
    progressTimer_->stop();
    enterIdle();
    showEnd(request, result);
    if (result.end == RunEnd::Done) showRunFiles(request, result);
    else if (runningAgain_) viewer_->closeViewer();
    if (!fileAfterRun_.isEmpty()) openFile(std::exchange(fileAfterRun_, QString()));
    emit runEnded();
}

void MainWindow::showEnd(const RunRequest& request, const RunResult& result) {
    setStatus(result.message + warningCountText(result.warnings.size()));
    messages_->setMessages(shown(request.inputName), result.warnings);
    menus_.messages->setEnabled(!result.warnings.empty());
    if (result.warnings.empty()) messages_->hide();
    else showMessages();
}

void MainWindow::showMessages() {
    if (!messages_->isVisible())
        messages_->setGeometry(placeBeside(messages_->size(), messages_->minimumSizeHint(), frameOf(*messages_)));
    messages_->show();
    messages_->raise();
}

QRect MainWindow::placeBeside(const QSize& inner, const QSize& smallest, const QMargins& frame) const {
    const QRect outer = geometry().marginsAdded(frameOf(*this));
    return besideWindow(inner, smallest, frame, outer, statusLine_->mapToGlobal(QPoint(0, 0)).y(),
                        freeAreaAt(outer.center()));
}

// A finished run's files stay on offer to the viewer, shown or not.
void MainWindow::showRunFiles(const RunRequest& request, const RunResult& result) {
    // Of a group, the first program's files: the lines the result maps.
    RunRequest first = request;
    if (!result.programs.empty()) first.member = result.programs.front().member;
    const std::vector<std::string> paths = outputPaths(first, false);
    viewer_->offerFiles({shown(paths[0]), shown(paths[1]),
                         request.options.useSymbolFile ? shown(symbolFilePath(first)) : QString(), result.lines,
                         result.program, result.programStart});
    viewedRun_ = request;
    viewer_->setSystemNames(result.includeFile.empty() ? std::nullopt
                                                       : loadIncludeFile(request.dataDir, result.includeFile).equates);
    if (runningAgain_ && viewer_->isOpen()) return viewer_->reload();
    if (!request.options.showViewer) return;
    viewer_->open();
    viewer_->setWindowTitle("Kestrel - " + shown(request.inputName));
}

void MainWindow::stopOrExit() {
    if (stopExitButton_->text() != kExitCaption) {
        stopExitButton_->setText(kExitCaption);
        report_->requestStop();
        return;
    }
    exitWritingSettings();
}

void MainWindow::exitWritingSettings() {
    // Every key in one write of the whole file.
    IniFile settings = IniFile::read(setup_.settingsFile);
    storeSettings(settings, menu_, local(driveList_->drive()), local(folderList_->path()));
    const QRect place = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    const QSize viewer = viewer_->rememberedSize();
    storeWindowPlaces(settings, {place.x(), place.y(), {place.width(), place.height()}, isMaximized()},
                      {viewer.width(), viewer.height()});
    storeRecentFiles(settings, recentFiles_);
    storeHiddenFoldersShown(settings, menus_.hiddenFolders->isChecked());
    settings.write();
    setup_.endProgram();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A run is stopped only when the user says so, and the program ends as
    // Exit ends it.
    if (running()) {
        event->ignore();
        QMessageBox box(QMessageBox::Question, "Kestrel", "Stop and quit?", QMessageBox::Yes | QMessageBox::No, this);
        if (box.exec() != QMessageBox::Yes) return;
        stopExitButton_->setText(kExitCaption);
        report_->requestStop();
        exitWritingSettings();
        return;
    }
    event->accept();
    exitWritingSettings();
}

// About

void MainWindow::openAbout() {
    if (!about_) {
        about_ = std::make_unique<AboutWindow>(shown(setup_.tableDir));
        connect(about_.get(), &AboutWindow::closed, this, &MainWindow::aboutClosed);
    }
    hide();
    if (viewer_->hasFiles()) viewer_->hide();
    about_->show();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        about_->move(screen->availableGeometry().center() - about_->rect().center());
}

void MainWindow::aboutClosed() {
    show();
    if (!viewer_->hasFiles()) return;
    if (viewer_->isOpen()) viewer_->show();
    else viewer_->open();
}

// What a run shows

void MainWindow::setStatus(const std::string& text) { statusLine_->setLine(shown(text)); }

// An empty line is hidden, so the status line may reach over its place.
void MainWindow::showLine(QLabel* line, const QString& text) {
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

void MainWindow::setProgressLine(const std::string& text) { showLine(progressLine_, shown(text)); }

// The title is the caption alone: no application display name is set, so
// the window system appends none.
void MainWindow::setCaption(const std::string& text) { setWindowTitle(shown(text)); }

void MainWindow::showProgress(const RunProgress& progress) {
    if (progress.pass == 0) {
        setProgressLine("");
        return;
    }
    setStatus(progressStatusText(progress));
    setProgressLine(progressLineText(progress));
}

void MainWindow::startClock() {
    clock_ = {};
    showLine(clockLine_, shown(clock_.text()));
    clockTimer_->start();
}

void MainWindow::storeBrowserPosition() {
    IniFile settings = IniFile::read(setup_.settingsFile);
    kestrel::storeBrowserPosition(settings, local(driveList_->drive()), local(folderList_->path()));
    settings.write();
}

void MainWindow::enterBusy() {
    setCaption("Kestrel ...Working");
    stopExitButton_->setText(kStopCaption);
    stopExitButton_->setEnabled(true);
    startButton_->setEnabled(false);
    for (QWidget* w : browserAndBoxes())
        w->setEnabled(false);
    menu_.unsquishedNameEnabled = false;
    unsquishedNameBox_->setEnabled(false);
    setOptionsChangeable(menus_, false);
    progressTimer_->start();
}

std::array<QWidget*, 6> MainWindow::browserAndBoxes() const {
    return {driveList_, folderList_, fileList_, originBox_, listingNameBox_, sourceNameBox_};
}

void MainWindow::enterIdle() {
    setCaption("Kestrel");
    startButton_->setEnabled(true);
    for (QWidget* w : browserAndBoxes())
        w->setEnabled(true);
    if (menu_.values.on(OptionId::SaveUnsquished) && selectedKind_ && selectedKind_->squished) {
        menu_.unsquishedNameEnabled = true;
        unsquishedNameBox_->setEnabled(true);
    }
    setOptionsChangeable(menus_, true);
    setProgressLine("");
    stopExitButton_->setText(kExitCaption);
    stopExitButton_->setEnabled(true);
    clockTimer_->stop();
}

}  // namespace kestrel::ui
