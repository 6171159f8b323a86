// The file list: the files of one folder whose names match a pattern such
// as "*.83p;*.82p;*.8xp", without regard to case.
#pragma once

#include <QListWidget>

namespace kestrel::ui {

// "*.83p;*.82p;*.8xp;...": the extensions of every calculator model's
// programs, groups and Flash applications.
QString programPattern();

class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);

    QString folder() const { return folder_; }
    QString pattern() const { return pattern_; }
    // Each re-reads the folder; the list then has no selection.
    void setFolder(const QString& folder);
    void setPattern(const QString& pattern);

    // The selected entry, empty when there is none.
    QString selectedName() const;
    // Selects the entry as a click does; false when the list has none.
    bool selectName(const QString& name);

signals:
    void fileSelected(const QString& name);
    // A double click on an entry, or Enter on the list.
    void fileActivated(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reload();
    QString folder_;
    QString pattern_ = programPattern();
};

}  // namespace kestrel::ui
