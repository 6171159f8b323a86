// The main window's arrangement: each control at its designed place, and
// the designed size the smallest the window takes. When the window grows,
// each edge of a control moves by its share of the extra width or height,
// so the lists and boxes widen while the buttons keep to the right edge.
#pragma once

#include <QLayout>
#include <vector>

namespace kestrel::ui {

// The share (0 to 1) of the extra width or height by which an edge moves.
struct Stretch {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

class DesignLayout : public QLayout {
public:
    DesignLayout(QWidget* parent, QSize designed);
    ~DesignLayout() override;

    // A control at its designed place; a width or height of 0 takes the
    // control's own (a caption sized to its text).
    void add(QWidget* widget, QRect designed, Stretch stretch);
    // A line of text that reaches from its place to the next control shown
    // on its row, spacing() short of it, and never past its designed right
    // edge.
    void addLine(QWidget* widget, QRect designed, Stretch stretch);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& area) override;

private:
    struct Placed {
        QLayoutItem* item;
        QRect designed;
        Stretch stretch;
        bool reachesNext;
    };
    QRect placeOf(const Placed& placed, QSize extra) const;
    // Where the next shown control right of the line begins, if any.
    int nextOnRow(const QRect& line, const std::vector<QRect>& places) const;

    std::vector<Placed> items_;
    QSize designed_;
};

}  // namespace kestrel::ui
