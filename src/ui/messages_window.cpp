/*
 * Fills a dialog's word-wrapping list with one run's warnings and titles it with the program's
 * name, and builds the warning count that the status line adds to a run's last text. setMessages
 * clears the list before adding, so empty() and the list describe only the latest run given to it.
 */
#include "messages_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrel::ui {

MessagesWindow::MessagesWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("Messages");
    setWindowTitle("Kestrel - Messages");
    list_ = new QListWidget(this);
    list_->setObjectName("messagelist");
    list_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* closeButton = buttons->addButton("&Close", QDialogButtonBox::RejectRole);
    closeButton->setObjectName("messagesclose");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    // Sized in text lines so it grows with the font: with a 16-pixel line the dialog opens 640 by
    // 192.
    const int line = fontMetrics().height();
    resize(40 * line, 12 * line);
}

void MessagesWindow::setMessages(const QString& program, const std::vector<std::string>& warnings) {
    setWindowTitle("Kestrel - Messages - " + program);
    list_->clear();
    // The status line's leading blanks are its way of setting lines apart.
    for (const std::string& text : warnings) list_->addItem(QFile::decodeName(text.c_str()).trimmed());
}

bool MessagesWindow::empty() const { return list_->count() == 0; }

std::string warningCountText(std::size_t count) {
    // No warnings add nothing; 1 gives " (1 warning)" and 3 gives " (3 warnings)".
    if (count == 0) return {};
    return " (" + std::to_string(count) + (count == 1 ? " warning)" : " warnings)");
}

}  // namespace kestrel::ui
