#include "single_instance.h"

#include <QDir>

namespace kestrel::ui {

namespace {
QString lockFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QDir(runtime).exists() ? runtime : QDir::tempPath();
}
}  // namespace

SingleInstance::SingleInstance()
    : lock_(std::make_unique<QLockFile>(lockFolder() + "/kestrel.lock")) {
    // However old, a lock is stale only when the copy that took it has died.
    lock_->setStaleLockTime(0);
}

bool SingleInstance::claim() { return lock_->tryLock(0); }

void SingleInstance::release() { lock_->unlock(); }

}  // namespace kestrel::ui
