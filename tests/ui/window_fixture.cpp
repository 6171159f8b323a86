#include "window_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

namespace kestrel::ui::test {

MainWindow& WindowFixture::open() {
    WindowSetup setup;
    setup.settingsFile = settingsFile;
    setup.startFolder = QString::fromStdString(dir.path);
    setup.tableDir = kestrel::test::dataDir();
    setup.endProgram = [this] { ++ends; };
    window = std::make_unique<MainWindow>(std::move(setup));
    return *window;
}

void WindowFixture::select(const QString& name) const {
    auto* list = child<QListWidget>("File1");
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) qFatal("no entry %s in the file list", qPrintable(name));
    list->setCurrentItem(found.first());
}

void onNextModal(std::function<void(QWidget*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(modal);
        }
    });
    poll->start(10);
}

std::string hexProgram(const std::string& hexDigits) {
    // The last eight kept bytes of a hex-text program are its end marker.
    return kestrel::test::linkFile("83", hexDigits + std::string("\xD4\x3F\x30\x30\x30\x30\x3F\xD4", 8));
}

}  // namespace kestrel::ui::test
