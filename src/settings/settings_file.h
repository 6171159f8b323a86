// The settings file kestrel.ini and how its values read.
#pragma once

#include <string>

#include "settings/ini_file.h"

namespace kestrel {

inline const std::string kIniSection = "OPTIONS";

// $XDG_CONFIG_HOME/kestrel.ini, or ~/.config/kestrel.ini when that variable
// is unset or not an absolute path.
std::string settingsFilePath();

// The stored value, cut to 254 characters, or "unknown" when the file, the
// section or the key is missing or the value is empty.
std::string ReadSetting(const IniFile& settings, const std::string& section, const std::string& key);

}  // namespace kestrel
