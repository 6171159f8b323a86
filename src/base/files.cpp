#include "base/files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/run_error.h"

namespace kestrel {

namespace {

[[noreturn]] void fail(const std::string& action, const std::string& path, int err) {
    throw RunError("cannot " + action + " " + path + ": " + std::strerror(err));
}

// What a file that is no regular file is, for a message.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

// The kind of a file that is no regular file, saying so when its name is
// a link to it.
std::string irregularKind(const std::string& path, mode_t mode) {
    struct stat own {};
    const bool link = lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    return (link ? "a link to " : "") + kindOf(mode);
}

// Reads an open regular file to its end, stopping past `largest` bytes (a
// file that grows while it is read).
bool readAll(int fd, std::string& content, std::size_t expected, std::uintmax_t largest) {
    content.clear();
    content.reserve(expected);
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        content.append(block, static_cast<std::size_t>(n));
        if (content.size() > largest) return true;
    }
}

// The permissions a newly created file gets: what the umask allows.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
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
        const std::string pattern = folderOf(path) + ".kestrel-XXXXXX";
        if (pattern.size() >= PATH_MAX) fail("write", path, ENAMETOOLONG);
        for (std::size_t i = 0; i < kSlots && !slot_; ++i)
            if (!unfinished[i].inUse) slot_ = &unfinished[i];
        if (!slot_) throw RunError("cannot write " + path + ": too many outputs at once");
        std::memcpy(slot_->path, pattern.c_str(), pattern.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is complete before the slot is used
        slot_->inUse = 1;
    }
    ~UnfinishedFile() {
        if (slot_) slot_->inUse = 0;
    }
    UnfinishedFile(UnfinishedFile&& other) noexcept : slot_(other.slot_) { other.slot_ = nullptr; }
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(UnfinishedFile&&) = delete;

    char* path() { return slot_->path; }
    void remove() { ::unlink(slot_->path); }

private:
    UnfinishedSlot* slot_ = nullptr;
};

// Writes the content to a fresh file beside path.
UnfinishedFile writeBeside(const std::string& path, const std::string& content) {
    UnfinishedFile temp(path);
    const int fd = mkstemp(temp.path());
    if (fd < 0) fail("write", path, errno);
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            temp.remove();
            fail("write", path, err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fchmod(fd, newFileMode()) != 0 || ::close(fd) != 0) {
        const int err = errno;
        temp.remove();
        fail("write", path, err);
    }
    return temp;
}

}  // namespace

FileRead readRegularFile(const std::string& path, std::uintmax_t largest) {
    FileRead out;
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        out.reason = std::strerror(errno);
        return out;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        out.reason = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        out.outcome = FileRead::Outcome::NotRegular;
        out.reason = irregularKind(path, info.st_mode);
    } else if (static_cast<std::uintmax_t>(info.st_size) > largest) {
        out.outcome = FileRead::Outcome::TooLarge;
        out.size = static_cast<std::uintmax_t>(info.st_size);
    } else if (!readAll(fd, out.content, static_cast<std::size_t>(info.st_size), largest)) {
        out.reason = std::strerror(errno);
    } else if (out.content.size() > largest) {
        out.outcome = FileRead::Outcome::TooLarge;
        out.size = out.content.size();
        out.content.clear();
    } else {
        out.outcome = FileRead::Outcome::Read;
    }
    ::close(fd);
    return out;
}

std::string readProblem(const FileRead& read) {
    switch (read.outcome) {
    case FileRead::Outcome::Read: return {};
    case FileRead::Outcome::NotRegular: return "it is " + read.reason;
    case FileRead::Outcome::TooLarge: return "it holds " + std::to_string(read.size) + " bytes";
    case FileRead::Outcome::Failed: break;
    }
    return read.reason;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    FileRead read = readRegularFile(path, kLargestTextFile);
    if (read.outcome != FileRead::Outcome::Read) return std::nullopt;
    return std::move(read.content);
}

std::string keepReason(const std::string& path, bool keepExisting) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return {};
    if (keepExisting) return "it exists";
    // A link at the name is replaced, never written through: only a file
    // itself can be protected.
    if (S_ISREG(info.st_mode) && ((info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0))
        return "it is write-protected";
    return {};
}

void OutputFiles::add(std::string path, std::string content) {
    files_.emplace_back(std::move(path), std::move(content));
}

void OutputFiles::commit() {
    std::vector<UnfinishedFile> written;
    auto removeWritten = [&] {
        for (UnfinishedFile& temp : written) temp.remove();
    };
    for (const auto& [path, content] : files_) {
        struct stat info {};
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            removeWritten();
            throw RunError("cannot write " + path + ": it is a folder");
        }
        if (const std::string reason = keepReason(path, false); !reason.empty()) {
            removeWritten();
            throw RunError("kept " + path + ": " + reason + "; nothing written");
        }
        try {
            written.push_back(writeBeside(path, content));
        } catch (...) {
            removeWritten();
            throw;
        }
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (std::rename(written[i].path(), files_[i].first.c_str()) != 0) {
            const int err = errno;
            for (std::size_t j = i; j < written.size(); ++j) written[j].remove();
            fail("write", files_[i].first, err);
        }
    }
    files_.clear();
}

void removeUnfinishedOutputs() noexcept {
    for (UnfinishedSlot& slot : unfinished)
        if (slot.inUse) ::unlink(slot.path);
}

}  // namespace kestrel
