/*
 * Paints the label's text itself, cut at the right to the contents width, and keeps the tooltip in
 * step: setLine and each resize check again whether the text fits.
 */
#include "elided_line.h"

#include <QPainter>

namespace kestrel::ui {

ElidedLine::ElidedLine(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void ElidedLine::setLine(const QString& text) {
    setText(text);
    updateToolTip();
}

QString ElidedLine::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

void ElidedLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateToolTip();
}

// An empty tooltip shows none, so only a text that has been cut gets one.
void ElidedLine::updateToolTip() { setToolTip(shownText() == text() ? QString() : text()); }

}  // namespace kestrel::ui
