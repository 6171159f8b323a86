// The programs last opened in the window, newest first, each under a key of
// its own ("Recent1" to "Recent4"): a value is at most 254 characters, so
// one key could not hold them all.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/ini_file.h"

namespace kestrel {

inline constexpr std::size_t kRecentFileCount = 4;

// The stored paths, newest first; keys that are absent or empty are passed over.
std::vector<std::string> readRecentFiles(const IniFile& settings);

// Writes every key, an empty value for the places the list does not fill.
void storeRecentFiles(IniFile& settings, const std::vector<std::string>& paths);

// The path becomes the newest; an older mention of it goes, and the list
// keeps at most kRecentFileCount paths.
void addRecentFile(std::vector<std::string>& paths, const std::string& path);

}  // namespace kestrel
