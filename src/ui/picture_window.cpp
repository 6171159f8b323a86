/*
 * Wraps one PictureView in a dialog whose title gives the bytes' start address in hex, sized to
 * hold a drawn picture with four text lines of margin each way.
 */
#include "picture_window.h"

#include <QVBoxLayout>

#include "base/hex.h"

namespace kestrel::ui {

PictureWindow::PictureWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("Picture");
    view_ = new PictureView(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    const int line = fontMetrics().height();
    resize(kPictureDrawnWidth + 4 * line, kPictureDrawnWidth + 4 * line);
}

void PictureWindow::showBytes(Address address, std::vector<std::uint8_t> bytes) {
    setWindowTitle("Kestrel - Picture at " + QString::fromStdString(addressText(address)) + "h");
    view_->showBytes(std::move(bytes));
}

}  // namespace kestrel::ui
