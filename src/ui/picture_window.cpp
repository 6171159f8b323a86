#include "picture_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "base/hex.h"

namespace kestrel::ui {

namespace {

// The widths on offer: sprites, and the calculators' 96-pixel screen.
constexpr int kWidths[] = {8, 16, 96};
// A screen is 64 rows; a sprite is fewer.
constexpr int kMostRows = 64;
// Every width is drawn about this wide, each pixel at least 4 across.
constexpr int kDrawnWidth = 384;

}  // namespace

QImage bitmapOf(std::span<const std::uint8_t> bytes, int width, int maxRows) {
    const int perRow = width / 8;
    const auto rows = static_cast<int>(std::min<std::size_t>((bytes.size() + perRow - 1) / perRow, maxRows));
    QImage image(width, std::max(rows, 1), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < perRow; ++column) {
            const std::size_t at = static_cast<std::size_t>(row * perRow + column);
            if (at >= bytes.size()) break;
            for (int bit = 0; bit < 8; ++bit)
                if (bytes[at] & (0x80 >> bit)) image.setPixel(column * 8 + bit, row, 1);
        }
    return image;
}

PictureWindow::PictureWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("Picture");
    width_ = new QComboBox(this);
    width_->setObjectName("picturewidth");
    for (const int width : kWidths) width_->addItem(QString("%1 pixels").arg(width), width);
    connect(width_, &QComboBox::currentIndexChanged, this, &PictureWindow::draw);
    view_ = new QLabel(this);
    view_->setObjectName("pictureview");
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(view_);
    scroll->setWidgetResizable(false);
    auto* form = new QFormLayout;
    form->addRow("&Width:", width_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(scroll);
    const int line = fontMetrics().height();
    resize(kDrawnWidth + 4 * line, kDrawnWidth + 4 * line);
}

void PictureWindow::showBytes(Address address, std::vector<std::uint8_t> bytes) {
    bytes_ = std::move(bytes);
    setWindowTitle("Kestrel - Picture at " + QString::fromStdString(addressText(address)) + "h");
    draw();
}

void PictureWindow::draw() {
    const int width = width_->currentData().toInt();
    picture_ = bitmapOf(bytes_, width, kMostRows);
    const int scale = std::max(4, kDrawnWidth / width / 2);
    view_->setPixmap(QPixmap::fromImage(picture_.scaled(picture_.size() * scale)));
    view_->resize(view_->pixmap().size());
}

}  // namespace kestrel::ui
