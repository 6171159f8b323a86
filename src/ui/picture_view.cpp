/*
 * Turns bytes into a one-bit QImage, high bit leftmost, and shows it enlarged in a scrolling label
 * under a width chooser. showBytes keeps the bytes, so choosing another width redraws them through
 * draw. showNone clears them, and its text then stays when the width changes.
 */
#include "picture_view.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "disasm/user_symbols.h"

namespace kestrel::ui {

namespace {

// A screen is 64 rows; a sprite is fewer.
constexpr int kMostRows = 64;

}  // namespace

QImage bitmapOf(std::span<const std::uint8_t> bytes, int width, int maxRows) {
    const int perRow = width / 8;
    // Rows round up so a short last row is still drawn, then are capped: 100 bytes at width 96 is
    // 12 a row, (100 + 11) / 12 = 9 rows.
    const auto rows = static_cast<int>(std::min<std::size_t>((bytes.size() + perRow - 1) / perRow, maxRows));
    // At least one row, so no bytes still gives a valid blank image.
    QImage image(width, std::max(rows, 1), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Index 0 is white, so the image starts blank and only set bits are painted black.
    image.fill(0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < perRow; ++column) {
            const std::size_t at = static_cast<std::size_t>(row * perRow + column);
            // The last row stops where the bytes run out, leaving its rest white.
            if (at >= bytes.size()) break;
            for (int bit = 0; bit < 8; ++bit)
                if (bytes[at] & (0x80 >> bit)) image.setPixel(column * 8 + bit, row, 1);
        }
    return image;
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    width_ = new QComboBox(this);
    width_->setObjectName("picturewidth");
    for (const std::uint32_t width : kPictureWidths) width_->addItem(QString("%1 pixels").arg(width), width);
    connect(width_, &QComboBox::currentIndexChanged, this, &PictureView::draw);
    view_ = new QLabel(this);
    view_->setObjectName("pictureview");
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(view_);
    scroll->setWidgetResizable(false);
    auto* form = new QFormLayout;
    form->addRow("&Width:", width_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(scroll);
}

void PictureView::showBytes(std::vector<std::uint8_t> bytes) {
    bytes_ = std::move(bytes);
    draw();
}

void PictureView::showNone(const QString& why) {
    bytes_.clear();
    picture_ = QImage();
    view_->setText(why);
    view_->adjustSize();
}

void PictureView::draw() {
    // No bytes: showNone's text stays in the label.
    if (bytes_.empty()) return;
    const int width = width_->currentData().toInt();
    picture_ = bitmapOf(bytes_, width, kMostRows);
    // Width 8 gives 384 / 8 / 2 = 24, so 192 across; width 96 gives 2, raised to 4, so 384 across.
    const int scale = std::max(4, kPictureDrawnWidth / width / 2);
    view_->setPixmap(QPixmap::fromImage(picture_.scaled(picture_.size() * scale)));
    // The scroll area does not resize its widget, so the label takes the pixmap's size for the
    // scroll bars to cover it.
    view_->resize(view_->pixmap().size());
}

}  // namespace kestrel::ui
