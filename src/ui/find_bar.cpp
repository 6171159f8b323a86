/*
 * Searches the viewer's document starting from its current selection, and moves the view's cursor
 * onto each match. Every search goes through find: typing starts from the selection's start, Enter
 * and findNext from its end so they step on, and findPrevious searches backwards. When nothing is
 * found the view is left as it was.
 */
#include "find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace kestrel::ui {

FindBar::FindBar(QPlainTextEdit* view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName("FindBar");
    auto* caption = new QLabel("Find:", this);
    box_ = new QLineEdit(this);
    box_->setObjectName("FindText");
    caption->setBuddy(box_);
    result_ = new QLabel(this);
    result_->setObjectName("FindResult");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caption);
    row->addWidget(box_, 1);
    row->addWidget(result_);
    // Each letter typed looks again from where the found text begins, so
    // the search grows with the word.
    connect(box_, &QLineEdit::textEdited, this, [this] { find(From::SelectionStart, {}); });
    connect(box_, &QLineEdit::returnPressed, this, &FindBar::findNext);
    hide();
}

void FindBar::open() {
    show();
    box_->setFocus();
    box_->selectAll();
}

void FindBar::findNext() {
    // return open() both shows the bar and ends the call, since open returns void.
    if (box_->text().isEmpty()) return open();
    find(From::SelectionEnd, {});
}

void FindBar::findPrevious() {
    if (box_->text().isEmpty()) return open();
    find(From::SelectionStart, QTextDocument::FindBackward);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return QWidget::keyPressEvent(event);
    hide();
    view_->setFocus();
}

void FindBar::find(From from, QTextDocument::FindFlags flags) {
    const QString text = box_->text();
    result_->clear();
    // The result is cleared first, so an empty box or a later hit leaves no stale "Not found".
    if (text.isEmpty()) return;
    QTextDocument* document = view_->document();
    const QTextCursor at = view_->textCursor();
    QTextCursor start(document);
    start.setPosition(from == From::SelectionStart ? at.selectionStart() : at.selectionEnd());
    QTextCursor found = document->find(text, start, flags);
    // For example, searching forward from the last match with none after it moves the start to the
    // document's Start and searches once more, which finds the first match; a backward search
    // restarts from End instead.
    if (found.isNull()) {  // on round the end
        start.movePosition(flags & QTextDocument::FindBackward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(text, start, flags);
    }
    if (found.isNull()) {
        result_->setText("Not found");
        return;
    }
    view_->setTextCursor(found);
}

}  // namespace kestrel::ui
