/*
 * Places a window's inner rectangle so that the window with its frame lies inside a screen's free
 * area. keptOnScreen shrinks and clamps a rectangle to an area. centredOnScreen and besideWindow
 * choose a starting place and pass it through keptOnScreen, and besideWindow falls back to
 * centring. frameOf and freeAreaAt supply the margins and the area the others take.
 */
#include "screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace kestrel::ui {

QRect keptOnScreen(const QRect& inner, const QMargins& frame, const QRect& area) {
    if (area.isEmpty()) return inner;  // no screen to keep it on
    // The size shrinks first so the clamp below has room: 1000 high, with 60 of frame above and
    // below, on a 768 area becomes 708.
    const QSize size = inner.size().boundedTo(area.size().shrunkBy(frame));
    // The max keeps the upper bound from falling below the lower when the window fills the area,
    // which std::clamp requires.
    const int left = std::clamp(inner.x(), area.left() + frame.left(),
                                std::max(area.left() + frame.left(), area.right() + 1 - frame.right() - size.width()));
    const int top = std::clamp(inner.y(), area.top() + frame.top(),
                               std::max(area.top() + frame.top(), area.bottom() + 1 - frame.bottom() - size.height()));
    return QRect(QPoint(left, top), size);
}

QRect centredOnScreen(const QSize& inner, const QMargins& frame, const QRect& area) {
    const QSize outer = inner.grownBy(frame);
    const QPoint corner = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    return keptOnScreen(QRect(corner + QPoint(frame.left(), frame.top()), inner), frame, area);
}

QRect besideWindow(const QSize& inner, const QSize& smallest, const QMargins& frame, const QRect& other,
                   int clearFrom, const QRect& area) {
    if (area.isEmpty()) return QRect(other.topRight() + QPoint(1, 0), inner);
    // Tried in order: right of the other window, left of it, below, above, then the band above
    // clearFrom.
    const QRect rooms[] = {
        QRect(QPoint(other.right() + 1, area.top()), area.bottomRight()),
        QRect(area.topLeft(), QPoint(other.left() - 1, area.bottom())),
        QRect(QPoint(area.left(), other.bottom() + 1), area.bottomRight()),
        QRect(area.topLeft(), QPoint(area.right(), other.top() - 1)),
        QRect(area.topLeft(), QPoint(area.right(), clearFrom - 1)),
    };
    for (const QRect& room : rooms) {
        const QSize free = room.size().shrunkBy(frame);
        // An empty room, as when the other window touches that edge, or one too small for the
        // smallest size, is skipped.
        if (room.isEmpty() || free.width() < smallest.width() || free.height() < smallest.height()) continue;
        // Level with the other window, moved into the room.
        const QPoint corner(std::max(room.left(), other.left()), std::max(room.top(), other.top()));
        return keptOnScreen(QRect(corner + QPoint(frame.left(), frame.top()), inner), frame, room);
    }
    // No room fits, so the window is centred, possibly over the other.
    return centredOnScreen(inner, frame, area);
}

QMargins frameOf(const QWidget& window) {
    if (const QWindow* handle = window.windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    // Without margins from the window system, they are estimated from the font: a 16-pixel line
    // gives 4 on the sides and bottom and 32 on top.
    const int border = std::max(1, window.fontMetrics().height() / 4);
    return QMargins(border, 2 * window.fontMetrics().height(), border, border);
}

QRect freeAreaAt(const QPoint& point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    // A point off every screen uses the primary screen; with no screen at all the empty rectangle
    // means no area to keep windows in.
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace kestrel::ui
