/*
 * Places each control at its designed rectangle plus a share of the window's growth beyond the
 * designed size, and trims lines so they stop short of the next control on their row. setGeometry
 * first computes every place with placeOf, then clips lines by nextOnRow and applies the results.
 * The layout owns its items and deletes them.
 */
#include "design_layout.h"

#include <QWidget>
#include <limits>

namespace kestrel::ui {

namespace {

// An edge at 300 with share 0.5 and 40 extra pixels moves to 320.
int moved(int edge, double share, int extra) { return edge + qRound(share * extra); }

}  // namespace

DesignLayout::DesignLayout(QWidget* parent, QSize designed) : QLayout(parent), designed_(designed) {
    setContentsMargins(0, 0, 0, 0);
}

DesignLayout::~DesignLayout() {
    for (const Placed& placed : items_) delete placed.item;
}

void DesignLayout::add(QWidget* widget, QRect designed, Stretch stretch) {
    addChildWidget(widget);
    // The layout owns this QWidgetItem and deletes it in the destructor unless takeAt hands it
    // out.
    items_.push_back({new QWidgetItem(widget), designed, stretch, false});
    invalidate();
}

void DesignLayout::addLine(QWidget* widget, QRect designed, Stretch stretch) {
    add(widget, designed, stretch);
    items_.back().reachesNext = true;
}

void DesignLayout::addItem(QLayoutItem* item) {
    items_.push_back({item, item->geometry(), {}, false});
    invalidate();
}

QLayoutItem* DesignLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<size_t>(index)].item : nullptr;
}

// The returned item is no longer owned by the layout; the caller must delete it.
QLayoutItem* DesignLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)].item;
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int DesignLayout::count() const { return static_cast<int>(items_.size()); }

QSize DesignLayout::sizeHint() const { return designed_; }

QSize DesignLayout::minimumSize() const { return designed_; }

// Example: designed (10,20,100,0), own height 24, right share 1 and 50 extra width give
// (10,20,150,24).
QRect DesignLayout::placeOf(const Placed& placed, QSize extra) const {
    QRect r = placed.designed;
    const QSize own = placed.item->sizeHint();
    if (r.width() == 0) r.setWidth(own.width());
    if (r.height() == 0) r.setHeight(own.height());
    const Stretch& s = placed.stretch;
    const int left = moved(r.x(), s.left, extra.width());
    const int top = moved(r.y(), s.top, extra.height());
    return QRect(left, top, moved(r.x() + r.width(), s.right, extra.width()) - left,
                 moved(r.y() + r.height(), s.bottom, extra.height()) - top);
}

int DesignLayout::nextOnRow(const QRect& line, const std::vector<QRect>& places) const {
    int next = std::numeric_limits<int>::max();
    for (size_t i = 0; i < items_.size(); ++i) {
        const QRect& other = places[i];
        const bool shown = !items_[i].item->isEmpty() && other.width() > 0;
        const bool onRow = other.top() <= line.bottom() && other.bottom() >= line.top();
        if (shown && onRow && other.left() > line.left()) next = std::min(next, other.left());
    }
    return next;
}

void DesignLayout::setGeometry(const QRect& area) {
    QLayout::setGeometry(area);
    // A window smaller than designed counts as no extra, so controls never shrink below their
    // designed places.
    const QSize extra = (area.size() - designed_).expandedTo(QSize(0, 0));
    std::vector<QRect> places;
    for (const Placed& placed : items_) places.push_back(placeOf(placed, extra));
    for (size_t i = 0; i < items_.size(); ++i) {
        QRect& place = places[i];
        if (items_[i].reachesNext) {
            const int next = nextOnRow(place, places);
            // A next control at 300 with spacing 6 puts the right edge at 293; the edge only ever
            // moves left.
            if (next != std::numeric_limits<int>::max()) place.setRight(std::min(place.right(), next - spacing() - 1));
        }
        items_[i].item->setGeometry(place.translated(area.topLeft()));
    }
}

}  // namespace kestrel::ui
