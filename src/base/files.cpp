#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/run_error.h"

namespace kestrel {

namespace {

[[noreturn]] void fail(const std::string& action, const std::string& path, int err) {
    throw RunError("cannot " + action + " " + path + ": " + std::strerror(err));
}

// One read of an open file to its end.
bool readAll(int fd, std::string& content) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    content.clear();
    content.reserve(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0);
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        content.append(block, static_cast<std::size_t>(n));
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

// Writes the content to a fresh file beside path and returns its name.
std::string writeBeside(const std::string& path, const std::string& content) {
    std::string temp = folderOf(path) + ".kestrel-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) fail("write", path, errno);
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(temp.c_str());
            fail("write", path, err);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fchmod(fd, newFileMode()) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        fail("write", path, err);
    }
    return temp;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    const bool ok = readAll(fd, content);
    const int err = errno;
    ::close(fd);
    errno = err;
    if (!ok) return std::nullopt;
    return content;
}

std::string readFileOrFail(const std::string& path) {
    errno = 0;
    auto content = readWholeFile(path);
    if (!content) fail("read", path, errno ? errno : EIO);
    return std::move(*content);
}

void OutputFiles::add(std::string path, std::string content) {
    files_.emplace_back(std::move(path), std::move(content));
}

void OutputFiles::commit() {
    std::vector<std::string> written;
    auto removeWritten = [&] {
        for (const std::string& temp : written) ::unlink(temp.c_str());
    };
    for (const auto& [path, content] : files_) {
        struct stat info {};
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            removeWritten();
            throw RunError("cannot write " + path + ": it is a folder");
        }
        try {
            written.push_back(writeBeside(path, content));
        } catch (...) {
            removeWritten();
            throw;
        }
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (std::rename(written[i].c_str(), files_[i].first.c_str()) != 0) {
            const int err = errno;
            for (std::size_t j = i; j < written.size(); ++j) ::unlink(written[j].c_str());
            fail("write", files_[i].first, err);
        }
    }
    files_.clear();
}

}  // namespace kestrel
