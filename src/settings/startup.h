// Reading the options at program start and writing them at exit, each by
// its row of the option table: its key, and the form the file keeps it in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "settings/ini_file.h"
#include "settings/option_menu.h"

namespace kestrel {

// Where the file browser stood when the settings were last written; either
// part is missing when the file has none.
struct BrowserPosition {
    std::optional<std::string> drive;
    std::optional<std::string> path;
};

// A stored number, or nothing when the value is absent ("unknown") or not a
// 16-bit whole number.
std::optional<std::int16_t> settingNumber(const std::string& value);

// Reads the option keys into the menu's values; returns the stored browser
// position for the window to restore.
BrowserPosition loadSettings(const IniFile& settings, OptionMenu& menu);

// The Exit button's keys: every option's and the browser position, in the
// order a new file has them. Nothing is written until settings.write().
void storeSettings(IniFile& settings, const OptionMenu& menu, const std::string& drive,
                   const std::string& path);

// Every accepted Start stores where the browser stands: "Drive", then "Path".
void storeBrowserPosition(IniFile& settings, const std::string& drive, const std::string& path);

}  // namespace kestrel
