// One running copy per user: a lock file in the user's runtime folder.
#pragma once

#include <QLockFile>
#include <memory>

namespace kestrel::ui {

class SingleInstance {
public:
    // The lock lives in $XDG_RUNTIME_DIR, or the temporary folder without it.
    SingleInstance();
    // False when another copy holds the lock.
    bool claim();
    void release();

private:
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace kestrel::ui
