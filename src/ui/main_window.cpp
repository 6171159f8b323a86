#include "main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <iterator>

#include "about_window.h"
#include "drive_list.h"
#include "file_list.h"
#include "folder_list.h"
#include "run/start_command.h"
#include "settings/startup.h"
#include "twips.h"
#include "viewer_window.h"

namespace kestrel::ui {

namespace {

std::string local(const QString& text) { return QFile::encodeName(text).toStdString(); }
QString shown(const std::string& text) { return QFile::decodeName(text.c_str()); }

const std::string kDefaultOrigin = "9327";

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

}  // namespace

MainWindow::MainWindow(WindowSetup setup) : setup_(std::move(setup)) {
    setObjectName("Form1");
    setWindowTitle("Kestrel");
    viewer_ = std::make_unique<ViewerWindow>([] { QCoreApplication::processEvents(); }, setup_.endProgram);
    buildControls();
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    restoreSettings();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    const Twips tw(layoutScale(fontMetrics().height()));
    auto* body = new QWidget(this);
    body->setFixedSize(tw.px(7035), tw.px(2625));
    setCentralWidget(body);

    auto place = [&](QWidget* w, int left, int top, int width, int height) {
        QRect r = tw.rect(left, top, width, height);
        r.setHeight(std::max(r.height(), w->sizeHint().height()));
        w->setGeometry(r);
    };
    auto caption = [&](const char* name, const char* text, int left, int top) {
        auto* label = named(new QLabel(text, body), name);
        label->move(tw.px(left), tw.px(top));
        label->adjustSize();
        return label;
    };

    driveList_ = named(new DriveList(body), "Drive1");
    place(driveList_, 105, 165, 1815, 315);
    folderList_ = named(new FolderList(body), "Dir1");
    folderList_->setGeometry(tw.rect(120, 480, 1815, 1890));
    fileList_ = named(new FileList(body), "File1");
    fileList_->setGeometry(tw.rect(1920, 150, 1695, 2235));

    caption("Label3", "List File", 3840, 120);
    listingNameBox_ = named(new QLineEdit(body), "Text2");
    place(listingNameBox_, 3840, 360, 1455, 285);
    caption("Label4", "Disassembled File", 3840, 840);
    sourceNameBox_ = named(new QLineEdit(body), "Text3");
    place(sourceNameBox_, 3840, 1080, 1455, 285);
    unsquishedCaption_ = caption("Label2", "Squished File", 3840, 1560);
    unsquishedCaption_->hide();
    unsquishedNameBox_ = named(new QLineEdit(body), "Text4");
    place(unsquishedNameBox_, 3840, 1800, 1455, 285);
    unsquishedNameBox_->hide();
    caption("Label1", ".org", 5640, 1560);
    originBox_ = named(new QLineEdit(shown(kDefaultOrigin), body), "Text1");
    place(originBox_, 6000, 1560, 855, 285);

    startButton_ = named(new QPushButton("Start", body), "Command1");
    startButton_->setGeometry(tw.rect(5760, 120, 1095, 375));
    stopExitButton_ = named(new QPushButton("Exit", body), "Command2");
    stopExitButton_->setGeometry(tw.rect(5760, 600, 1095, 375));

    statusLine_ = caption("Label5", "", 120, 2400);
    progressLine_ = caption("Label7", "", 2280, 2400);
    clockLine_ = caption("Label6", "", 6000, 2400);

    QWidget* order[] = {driveList_,         folderList_,  fileList_,       listingNameBox_, sourceNameBox_,
                        unsquishedNameBox_, startButton_, stopExitButton_, originBox_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    progressTimer_ = timer(this, "Timer1", 50);
    exitDelayTimer_ = timer(this, "Timer2", 1000);
    clockTimer_ = timer(this, "Timer4", 1000);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        setStatus(progressStatusText(progress_));
        setProgressLine(progressLineText(progress_));
    });
    connect(exitDelayTimer_, &QTimer::timeout, this, [this] { stopExitButton_->setEnabled(true); });
    connect(clockTimer_, &QTimer::timeout, this, [this] {
        clock_.tick();
        setLine(clockLine_, shown(clock_.text()));
    });

    connect(driveList_, &DriveList::driveChanged, this, &MainWindow::driveChosen);
    connect(folderList_, &FolderList::pathChanged, this, &MainWindow::folderChosen);
    connect(fileList_, &FileList::fileSelected, this, &MainWindow::fileSelected);
    connect(fileList_, &FileList::fileActivated, this, [this] { start(); });
    connect(startButton_, &QPushButton::clicked, this, [this] { start(); });
    connect(stopExitButton_, &QPushButton::clicked, this, &MainWindow::stopOrExit);
}

void MainWindow::buildMenus() {
    menus_ = buildMainMenus(menuBar());
    connect(menus_.refreshit, &QAction::triggered, this, &MainWindow::refreshList);
    connect(menus_.about, &QAction::triggered, this, &MainWindow::openAbout);
    connect(menus_.exit, &QAction::triggered, this, [this] { setup_.endProgram(); });
    for (const auto& [command, action] : menus_.items) {
        connect(action, &QAction::triggered, this, [this, command = command] {
            runMenuCommand(command, menu_);
            showMenu();
        });
    }
}

void MainWindow::showMenu() {
    showOptionMenu(menus_, menu_);
    unsquishedNameBox_->setEnabled(menu_.unsquishedNameEnabled);
}

void MainWindow::restoreSettings() {
    const BrowserPosition position = loadSettings(setup_.settingsFile, menu_);
    showMenu();
    folderList_->setPath(setup_.startFolder);
    // A drive or folder that has gone since is passed over.
    if (position.drive) driveList_->setDrive(shown(*position.drive));
    if (position.path) folderList_->setPath(shown(*position.path));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_) return;
    centred_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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
    fileList_->setPattern(kProgramPattern);
}

// Start, Stop and Exit

void MainWindow::start() {
    viewer_->stopLoading();  // a new run closes every open file
    RunRequest request;
    request.folder = local(withSeparator(fileList_->folder()));
    request.inputName = local(fileList_->selectedName());
    // The box shows the origin the run takes: the one the program's kind asks for.
    if (selectedKind_ && !request.inputName.empty())
        originBox_->setText(shown(originFor(*selectedKind_, local(originBox_->text()))));
    request.originText = local(originBox_->text());
    request.outputs = {local(listingNameBox_->text()), local(sourceNameBox_->text()),
                       local(unsquishedNameBox_->text())};
    request.dataDir = setup_.tableDir;
    request.options = options();
    stopPressed_ = false;
    const RunResult result = startCommand(request, *this);
    // A finished run's files stay on offer to the viewer, shown or not.
    if (result.end == RunEnd::Done)
        viewer_->offerFiles(runFilePath(listingNameBox_), runFilePath(sourceNameBox_));
}

QString MainWindow::runFilePath(const QLineEdit* nameBox) const {
    return withSeparator(fileList_->folder()) + nameBox->text();
}

void MainWindow::stopOrExit() {
    if (stopExitButton_->text() != "Exit") {
        stopExitButton_->setText("Exit");
        stopPressed_ = true;
        return;
    }
    exitWritingSettings();
}

void MainWindow::exitWritingSettings() {
    saveSettings(setup_.settingsFile, menu_, local(driveList_->drive()), local(folderList_->path()));
    setup_.endProgram();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A run keeps the file list disabled; no close while it goes on.
    if (!fileList_->isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    exitWritingSettings();
}

// About

void MainWindow::openAbout() {
    if (!about_) {
        about_ = std::make_unique<AboutWindow>();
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

// RunObserver

void MainWindow::setLine(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

void MainWindow::setStatus(const std::string& text) { setLine(statusLine_, shown(text)); }

void MainWindow::setProgressLine(const std::string& text) { setLine(progressLine_, shown(text)); }

void MainWindow::setCaption(const std::string& text) {
    setWindowTitle(shown(text));
    QGuiApplication::setApplicationDisplayName(shown(text));
}

void MainWindow::yield(const RunProgress& progress) {
    progress_ = progress;
    QCoreApplication::processEvents();
}

void MainWindow::startClock() {
    clock_ = {};
    setLine(clockLine_, shown(clock_.text()));
    clockTimer_->start();
}

void MainWindow::closeViewer() { viewer_->closeViewer(); }

void MainWindow::storeBrowserPosition() {
    kestrel::storeBrowserPosition(setup_.settingsFile, local(driveList_->drive()),
                                  local(folderList_->path()));
}

void MainWindow::enterBusy() {
    stopExitButton_->setText("Stop");
    stopExitButton_->setEnabled(true);
    startButton_->setEnabled(false);
    for (QWidget* w : browserAndBoxes())
        w->setEnabled(false);
    menu_.unsquishedNameEnabled = false;
    unsquishedNameBox_->setEnabled(false);
    for (MenuCommand c : {MenuCommand::save, MenuCommand::labs, MenuCommand::syscalls, MenuCommand::view})
        menus_.items.at(c)->setEnabled(false);
    for (QMenu* m : {menus_.datamenu, menus_.daequates, menus_.file})
        m->menuAction()->setEnabled(false);
}

std::array<QWidget*, 6> MainWindow::browserAndBoxes() const {
    return {driveList_, folderList_, fileList_, originBox_, listingNameBox_, sourceNameBox_};
}

void MainWindow::startProgress() { progressTimer_->start(); }

void MainWindow::stopProgress() { progressTimer_->stop(); }

void MainWindow::enterIdle() {
    setCaption("Kestrel");
    startButton_->setEnabled(true);
    stopExitButton_->setEnabled(false);
    menus_.items.at(MenuCommand::labs)->setEnabled(true);
    menus_.items.at(MenuCommand::syscalls)->setEnabled(true);
    for (QWidget* w : browserAndBoxes())
        w->setEnabled(true);
    if (menu_.save && selectedKind_ && selectedKind_->squished) {
        menu_.unsquishedNameEnabled = true;
        unsquishedNameBox_->setEnabled(true);
    }
    for (MenuCommand c : {MenuCommand::save, MenuCommand::view})
        menus_.items.at(c)->setEnabled(true);
    for (QMenu* m : {menus_.daequates, menus_.file, menus_.datamenu})
        m->menuAction()->setEnabled(true);
    setProgressLine("");
    stopExitButton_->setText("Exit");
    progressTimer_->stop();  // a failed run may end without stopping it
    exitDelayTimer_->start();
    clockTimer_->stop();
}

void MainWindow::showViewer() {
    viewer_->offerFiles(runFilePath(listingNameBox_), runFilePath(sourceNameBox_));
    viewer_->open();
    viewer_->setWindowTitle("Kestrel - " + fileList_->selectedName());
}

}  // namespace kestrel::ui
