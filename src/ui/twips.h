// Window geometry is designed in twips, 15 to a pixel at 96 dots per inch.
// The scale grows the layout with the platform's font, so the arrangement
// stays while every caption still fits.
#pragma once

#include <QRect>

namespace kestrel::ui {

class Twips {
public:
    explicit Twips(double scale) : scale_(scale) {}
    int px(int twips) const { return qRound(twips * scale_ / 15.0); }
    QRect rect(int left, int top, int width, int height) const {
        return QRect(px(left), px(top), px(width), px(height));
    }

private:
    double scale_;
};

// The scale for a font: the designed layout fits a font 13 pixels high.
double layoutScale(int fontHeight);

}  // namespace kestrel::ui
