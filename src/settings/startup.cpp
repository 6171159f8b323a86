/*
 * Moves the option table's values between the settings file and the option menu, reading and
 * writing each row in its own stored form. loadSettings turns each key's text into a number
 * through storedValue and settingNumber, and hands back Drive and Path. storeSettings makes its
 * set calls in file-place order, with the browser position placed among them.
 */
#include "settings/startup.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "base/text_case.h"
#include "run/signed_text.h"
#include "settings/settings_file.h"

namespace kestrel {

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool absent(const std::string& value) { return value == "unknown"; }

// "True" in any letter case counts, and so does any nonzero number: "-1" and "1" are on, while
// "False", "0" and other words are off.
bool storedTrue(const std::string& value) {
    const auto number = settingNumber(value);
    return sameIgnoringCase(trimmed(value), "True") || (number && *number != 0);
}

// A number that matches no item, or no number at all, gives 0, not the designed value.
int storedItemNumber(const OptionRow& row, const std::string& value) {
    const auto number = settingNumber(value);
    for (const OptionItem& item : row.items)
        if (number && *number == item.value) return item.value;
    return 0;
}

int storedItemWord(const OptionRow& row, const std::string& value) {
    for (const OptionItem& item : row.items)
        if (sameIgnoringCase(trimmed(value), std::string(item.stored))) return item.value;
    return row.designed;
}

// A stored value as its row's form reads it.
int storedValue(const OptionRow& row, const std::string& value) {
    if (absent(value)) return row.designed;
    const auto number = settingNumber(value);
    switch (row.stored) {
        case StoredForm::Flag:
        // Any nonzero number reads as 1; text that is not a number keeps the designed value.
        case StoredForm::OneZero: return number ? *number != 0 : row.designed;
        // Only -1 is on; a stored 1 reads as off.
        case StoredForm::ExactlyMinusOne: return number == -1;
        case StoredForm::TrueFalse: return storedTrue(value);
        case StoredForm::ItemNumber: return storedItemNumber(row, value);
        case StoredForm::ItemWord: return storedItemWord(row, value);
    }
    return row.designed;
}

// An on/off option as the file keeps it.
std::string flagText(bool on) { return numberText(on ? -1 : 0); }

// An ItemWord value that no item has is written as an empty text.
std::string storedText(const OptionRow& row, int value) {
    switch (row.stored) {
        case StoredForm::Flag:
        case StoredForm::ExactlyMinusOne: return flagText(value != 0);
        case StoredForm::OneZero:
        case StoredForm::ItemNumber: return numberText(value);
        case StoredForm::TrueFalse: return value != 0 ? "True" : "False";
        case StoredForm::ItemWord: break;
    }
    for (const OptionItem& item : row.items)
        if (item.value == value) return std::string(item.stored);
    return {};
}

// "Drive" and "Path" come between the tenth option key and DataType, as the
// files written before the later keys have them.
constexpr int kBrowserPlace = 11;

// "unknown" becomes an empty optional.
std::optional<std::string> present(const std::string& value) {
    if (absent(value)) return std::nullopt;
    return value;
}

}  // namespace

// The whole trimmed text must be a number, with at most one leading plus: " +12 " gives 12 and
// "-1" gives -1, while "12a", "++5" and "40000" give nothing.
std::optional<std::int16_t> settingNumber(const std::string& value) {
    std::string t = trimmed(value);
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    int n = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (n < INT16_MIN || n > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(n);
}

BrowserPosition loadSettings(const IniFile& settings, OptionMenu& menu) {
    for (const OptionRow& row : optionTable())
        menu.values[row.id] = storedValue(row, ReadSetting(settings, kIniSection, std::string(row.key)));
    // Set after the loop, from the SaveUnsquished value just loaded.
    menu.unsquishedNameEnabled = menu.values.on(OptionId::SaveUnsquished);

    BrowserPosition position;
    position.drive = present(ReadSetting(settings, kIniSection, "Drive"));
    position.path = present(ReadSetting(settings, kIniSection, "Path"));
    return position;
}

void storeSettings(IniFile& settings, const OptionMenu& menu, const std::string& drive,
                   const std::string& path) {
    std::vector<const OptionRow*> rows;
    for (const OptionRow& row : optionTable()) rows.push_back(&row);
    std::ranges::sort(rows, {}, &OptionRow::filePlace);
    bool browserStored = false;
    for (const OptionRow* row : rows) {
        // filePlace values 10, 11 and 12 give the order 10, 11, Drive, Path, 12; the exchange
        // makes the call happen only once.
        if (row->filePlace > kBrowserPlace && !std::exchange(browserStored, true))
            storeBrowserPosition(settings, drive, path);
        settings.set(kIniSection, std::string(row->key), storedText(*row, menu.values[row->id]));
    }
    // When no row is placed after kBrowserPlace, the browser keys go last.
    if (!browserStored) storeBrowserPosition(settings, drive, path);
}

void storeBrowserPosition(IniFile& settings, const std::string& drive, const std::string& path) {
    settings.set(kIniSection, "Drive", drive);
    settings.set(kIniSection, "Path", path);
}

}  // namespace kestrel
