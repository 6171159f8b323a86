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

// Where a window of that inner size goes beside another window (`other`,
// its outer rectangle): in the room on its right, else its left, below or
// above, shrunk to that room but no smaller than `smallest`, level with the
// other's top or left edge. With no such room it covers the other only
// above `clearFrom` (the top of the other's status line), else it is
// centred on the area.
QRect besideWindow(const QSize& inner, const QSize& smallest, const QMargins& frame, const QRect& other,
                   int clearFrom, const QRect& area);

// The decoration around the window: the window system's figure once it is
// known, else room for a title bar of twice the font's height.
QMargins frameOf(const QWidget& window);
// The free area (without panels) of the screen at the point, or of the
// primary screen when no screen holds the point; empty without a screen.
QRect freeAreaAt(const QPoint& point);

}  // namespace kestrel::ui
