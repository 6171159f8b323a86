/*
 * Counts, per file name, the open, create and rename-into events inotify reports for one folder.
 * The constructor opens a non-blocking descriptor and adds the watch; seen() drains whatever is
 * queued into seen_, so totals build up over calls and each call returns a copy of them.
 */
#include "folder_events.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kestrel::test {

FolderEvents::FolderEvents(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CREATE | IN_MOVED_TO) < 0)
        throw std::runtime_error("cannot watch " + folder + ": " + std::strerror(errno));
}

FolderEvents::~FolderEvents() { close(fd_); }

std::map<std::string, FileEvents> FolderEvents::seen() {
    alignas(inotify_event) char buffer[4096];
    // The descriptor is non-blocking, so the loop ends once the queue is empty and read fails
    // rather than waiting.
    for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events on the watched folder itself have no name (len 0) and are not counted.
            if (event->len > 0) {
                FileEvents& file = seen_[event->name];
                if (event->mask & IN_OPEN) ++file.opened;
                if (event->mask & IN_CREATE) ++file.created;
                if (event->mask & IN_MOVED_TO) ++file.renamedInto;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return seen_;
}

}  // namespace kestrel::test
