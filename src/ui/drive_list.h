// The drive list: the mounted volumes stand in for drives, each shown by the
// folder it is mounted on.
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
    // The drive that holds a folder.
    static QString driveOf(const QString& folder);

signals:
    void driveChanged(const QString& drive);
};

}  // namespace kestrel::ui
