#include "single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QUrl>

namespace kestrel::ui {

namespace {

constexpr int kAnswerMs = 5000;
// A copy that has just taken the lock may not listen yet: a later one tries
// again for a while.
constexpr int kConnectTries = 20;
constexpr int kConnectPauseMs = 100;
const QByteArray kAnswered = "raised\n";

QString lockFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QDir(runtime).exists() ? runtime : QDir::tempPath();
}

}  // namespace

SingleInstance::SingleInstance()
    : folder_(lockFolder()), lock_(std::make_unique<QLockFile>(folder_ + "/kestrel.lock")) {
    // However old, a lock is stale only when the copy that took it has died.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim() {
    if (!lock_->tryLock(0)) return false;
    const QString name = folder_ + "/kestrel.socket";
    QLocalServer::removeServer(name);  // left by a copy that died
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) answer(socket);
    });
    server_->listen(name);
    return true;
}

void SingleInstance::answer(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto readRequest = [this, socket] {
        if (!socket->canReadLine()) return;
        const QString file = QUrl::fromPercentEncoding(socket->readLine().trimmed());
        socket->write(kAnswered);
        socket->flush();  // before the later copy's wait for it runs out
        socket->disconnectFromServer();
        emit openRequested(file);
    };
    connect(socket, &QLocalSocket::readyRead, this, readRequest);
    readRequest();
}

bool SingleInstance::passOn(const QString& file) {
    QLocalSocket socket;
    for (int i = 0; i < kConnectTries && socket.state() != QLocalSocket::ConnectedState; ++i) {
        if (i > 0) QThread::msleep(kConnectPauseMs);
        socket.connectToServer(folder_ + "/kestrel.socket");
        socket.waitForConnected(kAnswerMs);
    }
    if (socket.state() != QLocalSocket::ConnectedState) return false;
    // Encoded, so a line end in the name cannot end the request early.
    socket.write(QUrl::toPercentEncoding(file) + '\n');
    if (!socket.waitForBytesWritten(kAnswerMs)) return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(kAnswerMs)) return false;
    return socket.readLine() == kAnswered;
}

void SingleInstance::release() {
    if (server_) server_->close();
    lock_->unlock();
}

}  // namespace kestrel::ui
