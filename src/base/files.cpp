#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>


namespace kestrel {

namespace {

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

}  // namespace

FileRead readRegularFile(const std::string& path, std::uintmax_t largest, Links links) {
    FileRead out;
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int noFollow = links == Links::NotFollowed ? O_NOFOLLOW : 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow);
    if (fd < 0 && errno == ELOOP && noFollow) {
        out.outcome = FileRead::Outcome::NotRegular;
        out.reason = "a link";
        return out;
    }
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

}  // namespace kestrel
