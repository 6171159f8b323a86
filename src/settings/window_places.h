// Where the windows stood when the program was left: the main window's
// place and the viewer's size, in pixels, each kept under a key of its own
// as whole numbers parted by commas ("WindowPlace=120,80,520,240"); and
// whether the browser lists hidden folders.
#pragma once

#include <optional>
#include <string>

#include "settings/ini_file.h"

namespace kestrel {

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct WindowPlace {
    int left = 0;
    int top = 0;
    WindowSize size;  // the size it has when not maximized
    bool maximized = false;  // kept under "Maximized", -1 or 0
};

// The stored place or size; nothing when the key is absent or its value is
// not that many 16-bit numbers with a size above zero.
std::optional<WindowPlace> readWindowPlace(const IniFile& settings);
std::optional<WindowSize> readViewerSize(const IniFile& settings);

// Stored with the other settings when the program is left by Exit.
void storeWindowPlaces(IniFile& settings, const WindowPlace& window, const WindowSize& viewer);

// "HiddenFolders", -1 when the browser lists hidden folders, else 0 (or absent).
bool readHiddenFoldersShown(const IniFile& settings);
void storeHiddenFoldersShown(IniFile& settings, bool shown);

}  // namespace kestrel
