// One running copy per user: a lock file in the user's runtime folder, and
// beside it a local socket on which the running copy hears from later ones,
// so a second start brings the first window to the front (with a file to
// open) instead of ending unseen.
#pragma once

#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace kestrel::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The lock lives in $XDG_RUNTIME_DIR, or the temporary folder without it.
    SingleInstance();
    ~SingleInstance() override;

    // True when this is the first copy; it then listens for later ones.
    bool claim();
    // From a later copy: asks the running one to come to the front and open
    // the file (none when empty). False when it does not answer.
    bool passOn(const QString& file);
    void release();

signals:
    void openRequested(const QString& file);

private:
    void answer(QLocalSocket* socket);

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace kestrel::ui
