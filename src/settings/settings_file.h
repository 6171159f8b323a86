// The settings file kestrel.ini and its only two accessors.
#pragma once

#include <string>

namespace kestrel {

inline const std::string kIniSection = "OPTIONS";

// $XDG_CONFIG_HOME/kestrel.ini, or ~/.config/kestrel.ini when that variable
// is unset or not an absolute path.
std::string settingsFilePath();

// The stored value, cut to 254 characters, or "unknown" when the file, the
// section or the key is missing or the value is empty.
std::string ReadSetting(const std::string& file, const std::string& section,
                        const std::string& key);

// Stores the value; a failed write goes unnoticed.
void WriteSetting(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value);

}  // namespace kestrel
