// The About window: the program's name, version and purpose. A click
// anywhere closes it.
#pragma once

#include <QWidget>

namespace kestrel::ui {

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    AboutWindow();

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace kestrel::ui
