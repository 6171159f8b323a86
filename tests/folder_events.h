// What happens to the files of one folder while a test watches it: how
// often each name is opened, created and renamed into (Linux inotify).
#pragma once

#include <map>
#include <string>

namespace kestrel::test {

struct FileEvents {
    int opened = 0;
    int created = 0;
    int renamedInto = 0;
};

class FolderEvents {
public:
    explicit FolderEvents(const std::string& folder);  // starts watching
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    // The events since the watch began, by file name.
    std::map<std::string, FileEvents> seen();

private:
    int fd_ = -1;
    std::map<std::string, FileEvents> seen_;
};

}  // namespace kestrel::test
