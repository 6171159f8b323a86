// Show as Picture: a program's bytes from an address drawn as a 1-bit
// bitmap, a set bit black, the first bit of a byte leftmost, at a chosen
// width (8 and 16 pixels for sprites, 96 for a screen: 12 bytes a row),
// scaled up so the pixels can be told apart.
#pragma once

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

#include "base/address.h"

class QComboBox;
class QLabel;

namespace kestrel::ui {

// The bytes as rows of `width` pixels (a multiple of 8), at most maxRows
// of them; a last row cut short is drawn as far as the bytes go.
QImage bitmapOf(std::span<const std::uint8_t> bytes, int width, int maxRows);

class PictureWindow : public QDialog {
    Q_OBJECT
public:
    explicit PictureWindow(QWidget* parent);

    // Shows the bytes, which start at the address.
    void showBytes(Address address, std::vector<std::uint8_t> bytes);
    // The picture as drawn, before it is scaled.
    QImage picture() const { return picture_; }

private:
    void draw();

    QComboBox* width_;
    QLabel* view_;
    std::vector<std::uint8_t> bytes_;
    QImage picture_;
};

}  // namespace kestrel::ui
