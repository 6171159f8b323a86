/*
 * Keeps the recent-program list. Paths are read from and written to four numbered keys, and
 * addRecentFile reorders a list in memory between those two steps.
 */
#include "settings/recent_files.h"

#include <algorithm>

#include "settings/settings_file.h"

namespace kestrel {

namespace {

const std::string kUnknown = "unknown";  // what ReadSetting gives for an absent value

// Index 0 gives "Recent1".
std::string recentKey(std::size_t index) { return "Recent" + std::to_string(index + 1); }

}  // namespace

std::vector<std::string> readRecentFiles(const IniFile& settings) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kRecentFileCount; ++i) {
        const std::string path = ReadSetting(settings, kIniSection, recentKey(i));
        // Absent and empty keys both read as "unknown" and are skipped, so gaps in the list close
        // up.
        if (path != kUnknown) paths.push_back(path);
    }
    return paths;
}

void storeRecentFiles(IniFile& settings, const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < kRecentFileCount; ++i)
        settings.set(kIniSection, recentKey(i), i < paths.size() ? paths[i] : std::string());
}

void addRecentFile(std::vector<std::string>& paths, const std::string& path) {
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    // Example: [a,b,c,d] plus c gives [c,a,b,d], and plus e gives [e,a,b,c].
    if (paths.size() > kRecentFileCount) paths.resize(kRecentFileCount);
}

}  // namespace kestrel
