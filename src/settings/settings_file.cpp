#include "settings/settings_file.h"

#include <cstdlib>

namespace kestrel {

std::string settingsFilePath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/kestrel.ini";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/kestrel.ini";
}

std::string ReadSetting(const IniFile& settings, const std::string& section, const std::string& key) {
    // The profile reader fills a 255-character buffer, one kept for its end.
    constexpr size_t kLongest = 254;
    const auto value = settings.value(section, key);
    if (!value || value->empty()) return "unknown";
    return value->substr(0, kLongest);
}

}  // namespace kestrel
