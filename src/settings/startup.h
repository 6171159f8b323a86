// Reading the options at program start and writing them at exit.
#pragma once

#include <optional>
#include <string>

#include "settings/option_menu.h"
#include "state/state.h"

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

// Reads the option keys in their startup order and sets the flags, the
// ticks and the enabled states that depend on them; returns the stored
// browser position for the window to restore.
BrowserPosition loadSettings(const std::string& file, State& state, OptionMenu& menu);

// The Exit button's write: the thirteen keys in their fixed order, then
// "SysCalls".
void saveSettings(const std::string& file, const State& state, const OptionMenu& menu,
                  const std::string& drive, const std::string& path);

// Every accepted Start stores where the browser stands: "Drive", then "Path".
void storeBrowserPosition(const std::string& file, const std::string& drive,
                          const std::string& path);

}  // namespace kestrel
