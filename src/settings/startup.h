// Reading the options at program start and writing them at exit. The
// settings file keeps them as numbers (-1 on, 0 off); inside the program
// they are the menu's ticks.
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

// Reads the option keys and sets the ticks and the enabled states that
// depend on them; returns the stored browser position for the window to
// restore. A stored number that ticks an item turns its option on.
BrowserPosition loadSettings(const IniFile& settings, OptionMenu& menu);

// The Exit button's keys: the thirteen in their fixed order, then
// "SysCalls", "TraceCode" and "SymbolFile". An option is stored as -1 when
// it is on, 0 when it is off. Nothing is written until settings.write().
void storeSettings(IniFile& settings, const OptionMenu& menu, const std::string& drive,
                   const std::string& path);

// Every accepted Start stores where the browser stands: "Drive", then "Path".
void storeBrowserPosition(IniFile& settings, const std::string& drive, const std::string& path);

}  // namespace kestrel
