// The messages of the last run: every warning it said on the status line
// (a damaged file, a symbol file's bad lines, a missing include file), kept
// in a list the user can read after the status line has moved on.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace kestrel::ui {

class MessagesWindow : public QDialog {
    Q_OBJECT
public:
    explicit MessagesWindow(QWidget* parent);

    // The list holds these warnings of the run of the named program.
    void setMessages(const QString& program, const std::vector<std::string>& warnings);
    bool empty() const;

private:
    QListWidget* list_;
};

// What the status line adds to a run's last text: " (2 warnings)", "" for none.
std::string warningCountText(std::size_t count);

}  // namespace kestrel::ui
