/*
 * Fills a drop-down with the root, the home folder and mounts under /media, /run/media and /mnt,
 * and maps any folder to the deepest of these that holds it. setDrive announces a choice through
 * driveChanged, while showDrive changes the shown entry silently.
 */
#include "drive_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace kestrel::ui {

namespace {

// "/mnt/usb" is inside "/mnt", but "/mntx" is not.
bool inside(const QString& folder, const QString& root) {
    return root == "/" || folder == root || folder.startsWith(root + '/');
}

// The user's volumes on this machine.
QStringList mountedUserVolumes() {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && QFileInfo(volume.rootPath()).isDir()) roots << volume.rootPath();
    const QString home = QDir::homePath();
    return DriveList::userVolumes(roots, QFileInfo(home).isDir() ? home : QString());
}

}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    // The list is filled before connecting, so the entries added here send no driveChanged.
    addItems(mountedUserVolumes());
    connect(this, &QComboBox::currentTextChanged, this, &DriveList::driveChanged);
}

QStringList DriveList::userVolumes(const QStringList& mountRoots, const QString& home) {
    QStringList volumes{"/"};
    if (!home.isEmpty()) volumes << QDir::cleanPath(home);
    for (const QString& root : mountRoots) {
        const QString clean = QDir::cleanPath(root);
        for (const char* media : {"/media", "/run/media", "/mnt"})
            if (inside(clean, media)) volumes << clean;
    }
    volumes.removeDuplicates();
    volumes.sort();
    return volumes;
}

// The longest match wins: /media/usb/games among /, /home/u and /media/usb gives /media/usb.
QString DriveList::volumeOf(const QString& folder, const QStringList& volumes) {
    QString deepest = "/";
    for (const QString& volume : volumes)
        if (inside(folder, volume) && volume.size() > deepest.size()) deepest = volume;
    return deepest;
}

bool DriveList::setDrive(const QString& drive) {
    const int at = findText(drive);
    if (at < 0) return false;
    // Selecting the current index again emits nothing, so the signal is sent by hand here.
    if (at == currentIndex()) emit driveChanged(drive);
    else setCurrentIndex(at);
    return true;
}

void DriveList::showDrive(const QString& drive) {
    // The blocker keeps driveChanged quiet while an unknown drive is added and selected.
    const QSignalBlocker quiet(this);
    if (findText(drive) < 0) addItem(drive);
    setCurrentIndex(findText(drive));
}

QString DriveList::driveOf(const QString& folder) {
    return volumeOf(QDir::cleanPath(folder), mountedUserVolumes());
}

}  // namespace kestrel::ui
