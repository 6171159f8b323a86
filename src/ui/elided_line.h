// A line of text that shows as much as its width holds: a longer text ends
// in an ellipsis, and the whole of it is the line's tooltip.
#pragma once

#include <QLabel>

namespace kestrel::ui {

class ElidedLine : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLine(QWidget* parent = nullptr);

    // text() keeps the whole text; shownText() is what fits.
    void setLine(const QString& text);
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
};

}  // namespace kestrel::ui
