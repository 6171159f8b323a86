// The drive list: the user's volumes stand in for drives, each shown by the
// folder it begins at: the root, the home folder, and the removable and
// network media mounted under /media, /run/media and /mnt. System mounts
// (/proc, /sys, /run, /boot, snaps...) are left out.
#pragma once

#include <QComboBox>

namespace kestrel::ui {

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    QString drive() const { return currentText(); }
    // Chooses the entry, firing driveChanged as a user's choice does.
    // False when the list has no such drive.
    bool setDrive(const QString& drive);
    // Shows the drive without firing driveChanged.
    void showDrive(const QString& drive);
    // The drive that holds a folder: the deepest of the user's volumes it
    // lies in.
    static QString driveOf(const QString& folder);

    // The user's volumes among the mounted ones, sorted, and the one of
    // them that holds a folder.
    static QStringList userVolumes(const QStringList& mountRoots, const QString& home);
    static QString volumeOf(const QString& folder, const QStringList& volumes);

signals:
    void driveChanged(const QString& drive);
};

}  // namespace kestrel::ui
