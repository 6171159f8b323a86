/*
 * Reads and writes the window place, the viewer size and the hidden-folder flag, as
 * comma-separated numbers and -1/0 flags. A stored place or size whose count, form or size is
 * wrong is rejected as a whole.
 */
#include "settings/window_places.h"

#include <sstream>
#include <vector>

#include "settings/settings_file.h"
#include "settings/startup.h"

namespace kestrel {

namespace {

const std::string kWindowPlaceKey = "WindowPlace";
const std::string kViewerSizeKey = "ViewerSize";
const std::string kMaximizedKey = "Maximized";
const std::string kHiddenFoldersKey = "HiddenFolders";

// Exactly count numbers parted by commas, or nothing.
std::optional<std::vector<int>> storedNumbers(const IniFile& settings, const std::string& key, size_t count) {
    std::vector<int> numbers;
    std::istringstream parts(ReadSetting(settings, kIniSection, key));
    // settingNumber trims each part, so "120, 80" reads; an absent key arrives as "unknown" and
    // fails here.
    for (std::string part; std::getline(parts, part, ',');) {
        const auto number = settingNumber(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    // Too few or too many numbers reject the whole key.
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

std::optional<WindowSize> sizeOf(int width, int height) {
    // A zero or negative width or height rejects the size, and with it the place.
    if (width <= 0 || height <= 0) return std::nullopt;
    return WindowSize{width, height};
}

std::string joined(std::initializer_list<int> numbers) {
    std::string text;
    // {120,80,520,240} gives "120,80,520,240".
    for (const int n : numbers) text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

}  // namespace

std::optional<WindowPlace> readWindowPlace(const IniFile& settings) {
    const auto n = storedNumbers(settings, kWindowPlaceKey, 4);
    if (!n) return std::nullopt;
    const auto size = sizeOf((*n)[2], (*n)[3]);
    if (!size) return std::nullopt;
    // Maximized is read on its own: only -1 counts, and a missing or odd value still gives the
    // place, marked not maximized.
    return WindowPlace{(*n)[0], (*n)[1], *size, settingNumber(ReadSetting(settings, kIniSection, kMaximizedKey)) == -1};
}

std::optional<WindowSize> readViewerSize(const IniFile& settings) {
    const auto n = storedNumbers(settings, kViewerSizeKey, 2);
    return n ? sizeOf((*n)[0], (*n)[1]) : std::nullopt;
}

void storeWindowPlaces(IniFile& settings, const WindowPlace& window, const WindowSize& viewer) {
    settings.set(kIniSection, kWindowPlaceKey, joined({window.left, window.top, window.size.width, window.size.height}));
    settings.set(kIniSection, kViewerSizeKey, joined({viewer.width, viewer.height}));
    settings.set(kIniSection, kMaximizedKey, window.maximized ? "-1" : "0");
}

bool readHiddenFoldersShown(const IniFile& settings) {
    // Only -1 shows hidden folders; absent, 0 or any other value does not.
    return settingNumber(ReadSetting(settings, kIniSection, kHiddenFoldersKey)) == -1;
}

void storeHiddenFoldersShown(IniFile& settings, bool shown) {
    settings.set(kIniSection, kHiddenFoldersKey, shown ? "-1" : "0");
}

}  // namespace kestrel
