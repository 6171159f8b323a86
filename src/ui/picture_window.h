// Show as Picture: a program's bytes from an address drawn as a bitmap in a
// window of its own (see PictureView).
#pragma once

#include <QDialog>
#include <QImage>
#include <cstdint>
#include <vector>

#include "base/address.h"
#include "picture_view.h"

namespace kestrel::ui {

class PictureWindow : public QDialog {
    Q_OBJECT
public:
    explicit PictureWindow(QWidget* parent);

    // Shows the bytes, which start at the address.
    void showBytes(Address address, std::vector<std::uint8_t> bytes);
    // The picture as drawn, before it is scaled.
    QImage picture() const { return view_->picture(); }

private:
    PictureView* view_;
};

}  // namespace kestrel::ui
