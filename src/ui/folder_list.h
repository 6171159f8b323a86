// The folder list: the folders from the root down to the current one, and
// the current folder's subfolders below it. A double click or Enter on a
// folder makes it current. Hidden folders are listed on request.
#pragma once

#include <QTreeWidget>

namespace kestrel::ui {

class FolderList : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Makes the folder current and fires pathChanged; false (and nothing
    // changes) when it cannot be read.
    bool setPath(const QString& folder);
    // Lists hidden folders (".config") too, or no longer; the current
    // folder stays.
    void showHidden(bool shown);

signals:
    void pathChanged(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openItem(QTreeWidgetItem* item);
    QString path_;
    bool hiddenShown_ = false;
};

}  // namespace kestrel::ui
