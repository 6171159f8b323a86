#include "drive_list.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace kestrel::ui {

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && QFileInfo(volume.rootPath()).isDir()) roots << volume.rootPath();
    roots.removeDuplicates();
    roots.sort();
    addItems(roots);
    connect(this, &QComboBox::currentTextChanged, this, &DriveList::driveChanged);
}

bool DriveList::setDrive(const QString& drive) {
    const int at = findText(drive);
    if (at < 0) return false;
    if (at == currentIndex()) emit driveChanged(drive);
    else setCurrentIndex(at);
    return true;
}

void DriveList::showDrive(const QString& drive) {
    const QSignalBlocker quiet(this);
    if (findText(drive) < 0) addItem(drive);
    setCurrentIndex(findText(drive));
}

QString DriveList::driveOf(const QString& folder) { return QStorageInfo(folder).rootPath(); }

}  // namespace kestrel::ui
