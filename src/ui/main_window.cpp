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
#include "input/kind.h"
#include "input/names.h"
#include "input/squish.h"
#include "run/progress.h"
#include "run/start.h"
#include "settings/startup.h"
#include "twips.h"
#include "viewer_window.h"

namespace kestrel::ui {

namespace {

std::string local(const QString& text) { return QFile::encodeName(text).toStdString(); }
QString shown(const std::string& text) { return QFile::decodeName(text.c_str()); }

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
    viewer_ = std::make_unique<ViewerWindow>(state_, [this] { yield(); }, setup_.endProgram);
    buildControls();
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    restoreSettings();
    state_.StopRequested = 0;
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

    drive1_ = named(new DriveList(body), "Drive1");
    place(drive1_, 105, 165, 1815, 315);
    dir1_ = named(new FolderList(body), "Dir1");
    dir1_->setGeometry(tw.rect(120, 480, 1815, 1890));
    file1_ = named(new FileList(body), "File1");
    file1_->setGeometry(tw.rect(1920, 150, 1695, 2235));

    caption("Label3", "List File", 3840, 120);
    text2_ = named(new QLineEdit(body), "Text2");
    place(text2_, 3840, 360, 1455, 285);
    caption("Label4", "Disassembled File", 3840, 840);
    text3_ = named(new QLineEdit(body), "Text3");
    place(text3_, 3840, 1080, 1455, 285);
    label2_ = caption("Label2", "Squished File", 3840, 1560);
    label2_->hide();
    text4_ = named(new QLineEdit(body), "Text4");
    place(text4_, 3840, 1800, 1455, 285);
    text4_->hide();
    caption("Label1", ".org", 5640, 1560);
    text1_ = named(new QLineEdit("9327", body), "Text1");
    place(text1_, 6000, 1560, 855, 285);

    command1_ = named(new QPushButton("Start", body), "Command1");
    command1_->setGeometry(tw.rect(5760, 120, 1095, 375));
    command2_ = named(new QPushButton("Exit", body), "Command2");
    command2_->setGeometry(tw.rect(5760, 600, 1095, 375));

    label5_ = caption("Label5", "", 120, 2400);
    label7_ = caption("Label7", "", 2280, 2400);
    label6_ = caption("Label6", "", 6000, 2400);

    QWidget* order[] = {drive1_, dir1_, file1_, text2_, text3_, text4_, command1_, command2_, text1_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    timer1_ = timer(this, "Timer1", 50);
    timer2_ = timer(this, "Timer2", 1000);
    timer4_ = timer(this, "Timer4", 1000);
    connect(timer1_, &QTimer::timeout, this, [this] {
        setStatus(progressStatusText(state_));
        setProgressLine(progressLineText(state_));
    });
    connect(timer2_, &QTimer::timeout, this, [this] { command2_->setEnabled(true); });
    connect(timer4_, &QTimer::timeout, this, [this] {
        clockTick(state_);
        setLine(label6_, shown(clockText(state_)));
    });

    connect(drive1_, &DriveList::driveChanged, this, &MainWindow::driveChosen);
    connect(dir1_, &FolderList::pathChanged, this, &MainWindow::folderChosen);
    connect(file1_, &FileList::fileSelected, this, &MainWindow::fileSelected);
    connect(file1_, &FileList::fileActivated, this, [this] { start(); });
    connect(command1_, &QPushButton::clicked, this, [this] { start(); });
    connect(command2_, &QPushButton::clicked, this, &MainWindow::stopOrExit);
}

void MainWindow::buildMenus() {
    menus_ = buildMainMenus(menuBar());
    connect(menus_.refreshit, &QAction::triggered, this, &MainWindow::refreshList);
    connect(menus_.about, &QAction::triggered, this, &MainWindow::openAbout);
    connect(menus_.exit, &QAction::triggered, this, [this] { setup_.endProgram(); });
    for (const auto& [command, action] : menus_.items) {
        connect(action, &QAction::triggered, this, [this, command = command] {
            runMenuCommand(command, state_, menu_);
            showMenu();
        });
    }
}

void MainWindow::showMenu() {
    showOptionMenu(menus_, menu_);
    text4_->setEnabled(menu_.text4Enabled);
}

void MainWindow::restoreSettings() {
    const BrowserPosition position = loadSettings(setup_.settingsFile, state_, menu_);
    showMenu();
    dir1_->setPath(setup_.startFolder);
    // A drive or folder that has gone since is passed over.
    if (position.drive) drive1_->setDrive(shown(*position.drive));
    if (position.path) dir1_->setPath(shown(*position.path));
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
    text2_->clear();
    text3_->clear();
    text4_->clear();
}

void MainWindow::driveChosen(const QString& drive) {
    clearNames();
    setStatus("");
    for (;;) {
        if (dir1_->setPath(folderOnDrive_.value(drive, drive)) || dir1_->setPath(drive)) return;
        const QString name = withSeparator(drive);
        QMessageBox box(QMessageBox::Warning, "Error : " + name,
                        "Could not read from\ndrive " + name,
                        QMessageBox::Retry | QMessageBox::Cancel, this);
        if (box.exec() != QMessageBox::Retry) break;
    }
    // Back to the drive of the folder still shown.
    drive1_->showDrive(DriveList::driveOf(dir1_->path()));
    dir1_->setPath(dir1_->path());
}

void MainWindow::folderChosen(const QString& folder) {
    clearNames();
    setStatus("");
    drive1_->showDrive(DriveList::driveOf(folder));
    folderOnDrive_[drive1_->drive()] = folder;
    file1_->setFolder(folder);
}

void MainWindow::fileSelected(const QString& name) {
    state_.OrgText = "9327";
    text1_->setText("9327");
    state_.InputDir = local(withSeparator(file1_->folder()));
    state_.InputName = local(name);
    state_.HasInput = true;
    proposeNames(state_);
    text2_->setText(shown(state_.ListFile));
    text3_->setText(shown(state_.DisassembledFile));
    text4_->setText(shown(state_.UnsquishedFile));
    setStatus("");
    checkcalc(state_, *this);
    checksquish(state_);
    label2_->setVisible(state_.Squished != 0);
    text4_->setVisible(state_.Squished != 0);
}

void MainWindow::refreshList() {
    file1_->setPattern("*.xxx");
    text1_->clear();
    clearNames();
    setStatus("");
    yield();
    file1_->setPattern(kProgramPattern);
}

// Start, Stop and Exit

void MainWindow::start() {
    viewer_->stopLoading();  // a new run closes every open file
    const QString name = file1_->selectedName();
    state_.HasInput = !name.isEmpty();
    state_.InputName = local(name);
    state_.InputDir = local(withSeparator(file1_->folder()));
    state_.OrgText = local(text1_->text());
    state_.ListFile = local(text2_->text());
    state_.DisassembledFile = local(text3_->text());
    state_.UnsquishedFile = local(text4_->text());
    state_.Paths.tableDir = setup_.tableDir;
    state_.Paths.workDir = setup_.workDir;
    state_.Paths.tempDir = state_.InputDir;
    startCommand(state_, *this);
}

void MainWindow::stopOrExit() {
    if (command2_->text() != "Exit") {
        command2_->setText("Exit");
        state_.StopRequested = kOn;
        return;
    }
    exitWritingSettings();
}

void MainWindow::exitWritingSettings() {
    saveSettings(setup_.settingsFile, state_, menu_, local(drive1_->drive()), local(dir1_->path()));
    setup_.endProgram();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A run keeps the file list disabled; no close while it goes on.
    if (!file1_->isEnabled()) {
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
    if (state_.ViewerOpen == kOn) viewer_->hide();
    about_->show();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        about_->move(screen->availableGeometry().center() - about_->rect().center());
}

void MainWindow::aboutClosed() {
    show();
    if (state_.ViewerOpen != kOn) return;
    if (viewer_->isOpen()) viewer_->show();
    else viewer_->open();
}

// Host

void MainWindow::setLine(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

void MainWindow::setStatus(const std::string& text) { setLine(label5_, shown(text)); }

void MainWindow::setProgressLine(const std::string& text) { setLine(label7_, shown(text)); }

void MainWindow::setCaption(const std::string& text) {
    setWindowTitle(shown(text));
    QGuiApplication::setApplicationDisplayName(shown(text));
}

void MainWindow::yield() { QCoreApplication::processEvents(); }

void MainWindow::originChanged() { text1_->setText(shown(state_.OrgText)); }

void MainWindow::startClock() {
    resetClock(state_);
    setLine(label6_, shown(clockText(state_)));
    timer4_->start();
}

void MainWindow::closeViewer() { viewer_->closeViewer(); }

void MainWindow::storeBrowserPosition() {
    kestrel::storeBrowserPosition(setup_.settingsFile, local(drive1_->drive()),
                                  local(dir1_->path()));
}

void MainWindow::enterBusy() {
    command2_->setText("Stop");
    command2_->setEnabled(true);
    command1_->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{drive1_, dir1_, file1_, text1_, text2_, text3_})
        w->setEnabled(false);
    menu_.text4Enabled = false;
    text4_->setEnabled(false);
    for (MenuCommand c : {MenuCommand::save, MenuCommand::labs, MenuCommand::syscalls, MenuCommand::view})
        menus_.items.at(c)->setEnabled(false);
    for (QMenu* m : {menus_.datamenu, menus_.daequates, menus_.file})
        m->menuAction()->setEnabled(false);
}

void MainWindow::startProgress() { timer1_->start(); }

void MainWindow::stopProgress() { timer1_->stop(); }

void MainWindow::enterIdle() {
    setCaption("Kestrel");
    command1_->setEnabled(true);
    command2_->setEnabled(false);
    menus_.items.at(MenuCommand::labs)->setEnabled(true);
    menus_.items.at(MenuCommand::syscalls)->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{drive1_, dir1_, file1_, text1_, text2_, text3_})
        w->setEnabled(true);
    if (menu_.save && state_.Squished != 0) {
        menu_.text4Enabled = true;
        text4_->setEnabled(true);
    }
    for (MenuCommand c : {MenuCommand::save, MenuCommand::view})
        menus_.items.at(c)->setEnabled(true);
    for (QMenu* m : {menus_.daequates, menus_.file, menus_.datamenu})
        m->menuAction()->setEnabled(true);
    setProgressLine("");
    command2_->setText("Exit");
    timer1_->stop();  // a failed run may end without stopping it
    timer2_->start();
    timer4_->stop();
}

void MainWindow::showViewer() {
    viewer_->open();
    viewer_->setWindowTitle("Kestrel - " + shown(state_.InputName));
}

}  // namespace kestrel::ui
