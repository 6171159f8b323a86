/*
 * Shows a folder as a single branch: one open-folder item for each path part from "/" down, each
 * nested in the one before, with the current folder's subfolders as closed items under the last.
 * Every item holds its full path under kPathRole, so opening an item just calls setPath with that
 * path, and setPath rebuilds the whole tree.
 */
#include "folder_list.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace kestrel::ui {

namespace {
constexpr int kPathRole = Qt::UserRole;
}

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(10);
    setUniformRowHeights(true);
    // Long folder names scroll sideways instead of being cut short.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { openItem(item); });
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    // Enter with no current item falls through to the tree's own key handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        openItem(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void FolderList::showHidden(bool shown) {
    hiddenShown_ = shown;
    // Rebuilds the current listing only once a folder has been set; pathChanged fires again.
    if (!path_.isEmpty()) setPath(path_);
}

void FolderList::openItem(QTreeWidgetItem* item) { setPath(item->data(0, kPathRole).toString()); }

bool FolderList::setPath(const QString& folder) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable()) return false;
    // cleanPath drops "." and ".." parts and any trailing slash, so "/home/u/../u/" is stored as
    // "/home/u".
    path_ = QDir::cleanPath(dir.absolutePath());

    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
    QTreeWidgetItem* parent = nullptr;
    QString walked;
    // The chain from the root down to the current folder.
    const QStringList parts = path_.split('/', Qt::SkipEmptyParts);
    // i = -1 makes the root item. For example, "/home/u" gives parts {home, u} and the items "/"
    // (path "/"), "home" ("/home") and "u" ("/home/u"), with the last one left in parent.
    for (int i = -1; i < parts.size(); ++i) {
        walked = i < 0 ? QStringLiteral("/") : QDir::cleanPath(walked + '/' + parts[i]);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, i < 0 ? QStringLiteral("/") : parts[i]);
        item->setIcon(0, open);
        item->setData(0, kPathRole, walked);
        parent = item;
    }
    const QStringList children =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | (hiddenShown_ ? QDir::Hidden : QDir::Filters()),
                      QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) {
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, child);
        item->setIcon(0, closed);
        item->setData(0, kPathRole, QDir::cleanPath(path_ + '/' + child));
    }
    // parent is the current folder's item at this point; it becomes current and is scrolled to the
    // top, so its subfolders show below it.
    expandAll();
    setCurrentItem(parent);
    scrollToItem(parent, QAbstractItemView::PositionAtTop);
    emit pathChanged(path_);
    return true;
}

}  // namespace kestrel::ui
