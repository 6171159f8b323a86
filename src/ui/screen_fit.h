// Placing a window on the screen with all of its frame, title bar included,
// on the screen's free area: the size shrinks to what the area holds and
// the window moves in from beyond the edges.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace kestrel::ui {

// The window's inner rectangle, kept on the area; frame is the room the
// window system's decoration takes around it.
QRect keptOnScreen(const QRect& inner, const QMargins& frame, const QRect& area);
// The same, for a window of that inner size centred on the area.
QRect centredOnScreen(const QSize& inner, const QMargins& frame, const QRect& area);

// The decoration around the window: the window system's figure once it is
// known, else room for a title bar of twice the font's height.
QMargins frameOf(const QWidget& window);
// The free area (without panels) of the screen at the point, or of the
// primary screen when no screen holds the point; empty without a screen.
QRect freeAreaAt(const QPoint& point);

}  // namespace kestrel::ui
