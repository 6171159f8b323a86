// Find in the viewer: a line at the foot of the window. Typing finds the
// text from where the search began, Enter and Find Next the next place,
// Find Previous the one before; a search goes on round the end of the text.
// Escape puts the bar away.
#pragma once

#include <QTextDocument>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kestrel::ui {

class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(QPlainTextEdit* view, QWidget* parent);

    // Shows the bar with its text selected, ready for a new search.
    void open();
    // The next (or previous) place of the text; with no text yet, open().
    void findNext();
    void findPrevious();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class From { SelectionStart, SelectionEnd };
    void find(From from, QTextDocument::FindFlags flags);

    QPlainTextEdit* view_;
    QLineEdit* box_;
    QLabel* result_;  // "Not found" when the text is nowhere
};

}  // namespace kestrel::ui
