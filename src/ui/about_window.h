// The About window: the program's name, version and purpose, its licence,
// where its data files' facts come from, and the data folder it reads. A click anywhere closes it.
#pragma once

#include <QWidget>

namespace kestrel::ui {

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(const QString& dataFolder);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace kestrel::ui
