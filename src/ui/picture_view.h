// A program's bytes drawn as a 1-bit bitmap, a set bit black, the first bit
// of a byte leftmost, at a chosen width (kPictureWidths: 8 and 16 pixels for
// sprites, 96 for a screen: 12 bytes a row), scaled up so the pixels can be
// told apart. Show as Picture's window and the viewer's Picture panel hold
// one each.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <span>
#include <vector>

class QComboBox;
class QLabel;

namespace kestrel::ui {

// Every width is drawn about this wide, each pixel at least 4 across.
inline constexpr int kPictureDrawnWidth = 384;

// The bytes as rows of `width` pixels (a multiple of 8), at most maxRows
// of them; a last row cut short is drawn as far as the bytes go.
QImage bitmapOf(std::span<const std::uint8_t> bytes, int width, int maxRows);

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent);

    void showBytes(std::vector<std::uint8_t> bytes);
    // In place of a picture, why there is none.
    void showNone(const QString& why);
    // The picture as drawn, before it is scaled (a null image when none).
    QImage picture() const { return picture_; }

private:
    void draw();

    QComboBox* width_;
    QLabel* view_;
    std::vector<std::uint8_t> bytes_;
    QImage picture_;
};

}  // namespace kestrel::ui
