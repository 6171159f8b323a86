// OutputFiles: outputs put in place all together or not at all.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "base/files.h"
#include "base/run_error.h"

namespace kestrel {

namespace {

[[noreturn]] void fail(const std::string& path, int err) {
    throw RunError("cannot write " + path + ": " + std::strerror(err));
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Every hidden file of a commit is named ".kestrel-" and six characters.
constexpr std::string_view kHiddenPrefix = ".kestrel-";
std::string hiddenPattern(const std::string& path) { return folderOf(path) + std::string(kHiddenPrefix) + "XXXXXX"; }
bool isHiddenName(std::string_view name) {
    return name.size() == kHiddenPrefix.size() + 6 && name.starts_with(kHiddenPrefix);
}

CommitHook commitHook = nullptr;
void reach(int step) {
    if (commitHook) commitHook(step);
}

// The new files of the commit under way, by name, for
// removeUnfinishedOutputs: fixed slots that a signal handler can read
// whatever the program was doing. A slot is marked in use before its file
// is made and freed after the file is renamed or removed.
struct UnfinishedSlot {
    char path[PATH_MAX];
    volatile sig_atomic_t inUse;
};
constexpr std::size_t kSlots = 8;
UnfinishedSlot unfinished[kSlots];

class UnfinishedFile {
public:
    // Claims a slot for a new file beside path; throws when none is free or
    // the name is too long.
    explicit UnfinishedFile(const std::string& path) {
        const std::string pattern = hiddenPattern(path);
        if (pattern.size() >= PATH_MAX) fail(path, ENAMETOOLONG);
        for (std::size_t i = 0; i < kSlots && !slot_; ++i)
            if (!unfinished[i].inUse) slot_ = &unfinished[i];
        if (!slot_) throw RunError("cannot write " + path + ": too many outputs at once");
        std::memcpy(slot_->path, pattern.c_str(), pattern.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is complete before the slot is used
        slot_->inUse = 1;
    }
    ~UnfinishedFile() { release(); }
    UnfinishedFile(UnfinishedFile&& other) noexcept : slot_(other.slot_) { other.slot_ = nullptr; }
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(UnfinishedFile&&) = delete;

    char* path() { return slot_->path; }
    void remove() { ::unlink(slot_->path); }
    // The file is in place under its own name: the slot no longer names it.
    void release() {
        if (slot_) slot_->inUse = 0;
        slot_ = nullptr;
    }

private:
    UnfinishedSlot* slot_ = nullptr;
};

// The mode of the new file at path: that of the regular file it replaces
// (600 stays 600), else what the umask allows, always readable and writable
// by its owner, so that a later run may replace it (under umask 777 too).
mode_t modeFor(const std::string& path) {
    struct stat old {};
    if (lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 0777;
    const mode_t mask = umask(0);
    umask(mask);
    return (0666 & ~mask) | 0600;
}

// Writes the content, with the mode, to the open file, and syncs it when
// asked; false with errno set when that fails.
bool writeOut(int fd, const std::string& content, mode_t mode, Durability durability) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return fchmod(fd, mode) == 0 && (durability == Durability::Remade || fsync(fd) == 0);
}

// Writes the content to a fresh hidden file beside path.
UnfinishedFile writeBeside(const std::string& path, const std::string& content, Durability durability) {
    UnfinishedFile temp(path);
    const mode_t mode = modeFor(path);
    const int fd = mkstemp(temp.path());
    if (fd < 0) fail(path, errno);
    const bool written = writeOut(fd, content, mode, durability);
    const int err = errno;
    if (::close(fd) != 0 || !written) {
        temp.remove();
        fail(path, written ? errno : err);
    }
    return temp;
}

// A second name for the file at path, hidden beside it, so that it can be
// put back: a hard link, or where the file system has none, a copy.
std::string keepOld(const std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = hiddenPattern(path);
        const int fd = mkstemp(name.data());
        if (fd < 0) fail(path, errno);
        ::close(fd);
        ::unlink(name.c_str());
        if (::link(path.c_str(), name.c_str()) == 0) return name;
        if (errno == EEXIST) continue;
        const FileRead old = readRegularFile(path, kLargestTextFile, Links::NotFollowed);
        if (old.outcome != FileRead::Outcome::Read) break;
        const int copy = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (copy < 0) fail(path, errno);
        // The copy lives only until the commit ends: nothing to make lasting.
        const bool written = writeOut(copy, old.content, modeFor(path), Durability::Remade);
        if (::close(copy) == 0 && written) return name;
        ::unlink(name.c_str());
        break;
    }
    throw RunError("cannot write " + path + ": the file there cannot be kept until the others are written");
}

// The folders of a commit, each locked (flock) for its length: commits in
// one folder take turns, and while a folder is locked its hidden files are
// no live commit's. A folder that cannot be opened is written unlocked.
class FolderLocks {
public:
    explicit FolderLocks(const std::vector<std::string>& folders) {
        for (const std::string& folder : folders) {
            const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            struct stat info {};
            if (fd < 0) continue;
            if (fstat(fd, &info) != 0 || std::any_of(held_.begin(), held_.end(), [&](const Held& h) {
                    return h.device == info.st_dev && h.inode == info.st_ino;
                })) {
                ::close(fd);
                continue;
            }
            held_.push_back({info.st_dev, info.st_ino, fd, false});
        }
        // One order for every commit, so that two never wait for each other.
        std::sort(held_.begin(), held_.end(), [](const Held& a, const Held& b) {
            return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
        });
        for (Held& h : held_) {
            int result;
            while ((result = flock(h.fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            h.locked = result == 0;
        }
    }
    ~FolderLocks() {
        for (const Held& h : held_) ::close(h.fd);
    }
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

    // Removes the hidden files a commit left when it was killed (SIGKILL,
    // a power loss).
    void removeLeftovers() const {
        for (const Held& h : held_) {
            if (!h.locked) continue;
            const int listing = ::openat(h.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            DIR* dir = listing < 0 ? nullptr : fdopendir(listing);
            if (!dir) {
                if (listing >= 0) ::close(listing);
                continue;
            }
            while (const dirent* entry = readdir(dir)) {
                struct stat info {};
                if (isHiddenName(entry->d_name) && fstatat(h.fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISREG(info.st_mode))
                    ::unlinkat(h.fd, entry->d_name, 0);
            }
            closedir(dir);
        }
    }
    // The renames made lasting.
    void sync() const {
        for (const Held& h : held_) fsync(h.fd);
    }

private:
    struct Held {
        dev_t device;
        ino_t inode;
        int fd;
        bool locked;
    };
    std::vector<Held> held_;
};

// SIGINT, SIGTERM, SIGHUP and SIGQUIT held for the life of the object: one
// that comes meanwhile is delivered after.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_;
};

// "", or why nothing may be written at path: a folder there (a link to
// one is replaced like any link), or a write-protected file.
std::string refusal(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return "cannot write " + path + ": it is a folder";
    if (const std::string reason = keepReason(path, false); !reason.empty())
        return "kept " + path + ": " + reason + "; nothing written";
    return {};
}

// One file of a commit on its way into place.
struct Placing {
    const std::string& path;
    bool side;
    Durability durability;
    UnfinishedFile temp;
    std::string old = {};  // the old file's hidden second name, when there was one
    bool placed = false;
};

// Puts back the old files of those placed and removes every hidden file.
void undo(std::vector<Placing>& files) {
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (it->placed && !it->old.empty() && std::rename(it->old.c_str(), it->path.c_str()) == 0) it->old.clear();
        else if (it->placed && it->old.empty()) ::unlink(it->path.c_str());
        else if (!it->placed) it->temp.remove();
    }
    for (Placing& p : files)
        if (!p.old.empty()) ::unlink(p.old.c_str());
    files.clear();
}

}  // namespace

void OutputFiles::add(std::string path, std::string content, Durability durability) {
    files_.push_back({std::move(path), std::move(content), std::nullopt, durability});
}

void OutputFiles::addSide(std::string path, std::string content, Side side) {
    files_.push_back({std::move(path), std::move(content), std::move(side), Durability::Synced});
}

OutputFiles::Outcome OutputFiles::commit(const std::function<bool()>& stopRequested) {
    reach(0);
    Outcome out;
    std::vector<const File*> wanted;
    std::vector<std::string> folders;
    for (const File& file : files_) {
        if (const std::string why = refusal(file.path); !why.empty()) {
            if (!file.side) throw RunError(why);
            out.warnings.push_back(why);
            continue;
        }
        wanted.push_back(&file);
        folders.push_back(folderOf(file.path));
    }
    const FolderLocks locks(folders);
    locks.removeLeftovers();
    std::vector<Placing> placing;
    placing.reserve(wanted.size());
    for (const File* file : wanted) {
        try {
            if (file->side && file->side->keepNow)
                if (std::string why = file->side->keepNow(); !why.empty()) throw RunError(why);
            placing.push_back({file->path, file->side.has_value(), file->durability,
                               writeBeside(file->path, file->content, file->durability)});
        } catch (const RunError& e) {
            if (!file->side) {
                undo(placing);
                throw;
            }
            out.warnings.push_back(e.what());
        }
    }
    const HeldSignals held;
    if (stopRequested && stopRequested()) {
        undo(placing);
        out.stopped = true;
        return out;
    }
    try {
        struct stat info {};
        for (Placing& p : placing)
            if (lstat(p.path.c_str(), &info) == 0) p.old = keepOld(p.path);
    } catch (const RunError&) {
        undo(placing);
        throw;
    }
    int renamed = 0;
    for (Placing& p : placing) {
        if (std::rename(p.temp.path(), p.path.c_str()) != 0) {
            const int err = errno;
            if (!p.side) {
                undo(placing);
                fail(p.path, err);
            }
            out.warnings.push_back("cannot write " + p.path + ": " + std::strerror(err));
            p.temp.remove();
            continue;
        }
        p.placed = true;
        p.temp.release();
        reach(++renamed);
    }
    // A synced file's rename made lasting too; the others' may be lost to a
    // power loss like the files themselves.
    if (std::any_of(placing.begin(), placing.end(),
                    [](const Placing& p) { return p.placed && p.durability == Durability::Synced; }))
        locks.sync();
    for (const Placing& p : placing)
        if (!p.old.empty()) ::unlink(p.old.c_str());
    files_.clear();
    return out;
}

void removeUnfinishedOutputs() noexcept {
    for (UnfinishedSlot& slot : unfinished)
        if (slot.inUse) ::unlink(slot.path);
}

void setCommitHook(CommitHook hook) { commitHook = hook; }

}  // namespace kestrel
