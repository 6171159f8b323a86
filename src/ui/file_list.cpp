/*
 * Lists one folder's files whose names match a ';'-separated set of wildcards, and rebuilds the
 * list whenever the folder or the pattern changes. Selection, double click and Enter are turned
 * into the fileSelected and fileActivated signals. programPattern builds the default pattern from
 * the calculator model table.
 */
#include "file_list.h"

#include <QDir>
#include <QKeyEvent>

#include "link/calculator_models.h"

namespace kestrel::ui {

QString programPattern() {
    QStringList patterns;
    // Programs, groups, each of whose programs is a run of its own, and
    // Flash applications, each of whose pages is; models that share an
    // extension (8xp) list it once.
    for (const CalculatorModel& model : calculatorModels())
        for (const std::string_view extension : {model.extension, model.groupExtension, model.applicationExtension})
            if (!extension.empty()) patterns << "*." + QString::fromUtf8(extension.data(), extension.size());
    patterns.removeDuplicates();
    return patterns.join(';');
}

FileList::FileList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A deselection leaves no selected item, so the empty-name check keeps it from firing
    // fileSelected.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QString name = selectedName();
        if (!name.isEmpty()) emit fileSelected(name);
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit fileActivated(item->text()); });
}

void FileList::setFolder(const QString& folder) {
    folder_ = folder;
    reload();
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    reload();
}

QString FileList::selectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

bool FileList::selectName(const QString& name) {
    const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    // In single selection, setting the current item also selects it, which fires
    // itemSelectionChanged and so fileSelected, as a click would.
    setCurrentItem(found.first());
    return true;
}

void FileList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter activates whatever is selected and is not passed on; with no selection the name
        // sent is empty.
        emit fileActivated(selectedName());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// The list is rebuilt from scratch, so clear() drops the selection and a caller who wants it back
// calls selectName afterwards. For example, "*.8xp;;*.83p" splits into two filters because the
// empty part is skipped, and an empty pattern gives no filters, so every file is listed.
void FileList::reload() {
    clear();
    // With no folder set the list stays empty rather than listing the working directory, which is
    // what QDir of an empty path would read.
    if (folder_.isEmpty()) return;
    // Without QDir::CaseSensitive the name filters ignore case.
    addItems(QDir(folder_).entryList(pattern_.split(';', Qt::SkipEmptyParts),
                                     QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase));
}

}  // namespace kestrel::ui
