// The folder list: the folders from the root down to the current one, and
// the current folder's subfolders below it. A double click or Enter on a
// folder makes it current.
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

signals:
    void pathChanged(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openItem(QTreeWidgetItem* item);
    QString path_;
};

}  // namespace kestrel::ui
