#include "settings/startup.h"

#include <cctype>
#include <charconv>

#include "run/signed_text.h"
#include "settings/settings_file.h"

namespace kestrel {

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

Flag fromTick(bool tick) { return tick ? kOn : kOff; }

// A numeric key: its number, or the default when it is absent or not a number.
std::int16_t numberOr(const std::string& file, const char* key, std::int16_t fallback) {
    return settingNumber(ReadSetting(file, kIniSection, key)).value_or(fallback);
}

// "Equates82" and its kin: the Use item ticked for any non-zero value, None
// for zero.
void loadEquates(const std::string& file, const char* key, Flag& flag, bool& none, bool& use) {
    flag = numberOr(file, key, kOn);
    use = flag != 0;
    none = !use;
}

std::optional<std::string> present(const std::string& value) {
    if (value == "unknown") return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int16_t> settingNumber(const std::string& value) {
    std::string t = trimmed(value);
    if (!t.empty() && t.front() == '+') t.erase(0, 1);
    int n = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (n < INT16_MIN || n > INT16_MAX) return std::nullopt;
    return static_cast<std::int16_t>(n);
}

BrowserPosition loadSettings(const std::string& file, State& state, OptionMenu& menu) {
    state.HighSpeed = numberOr(file, "HighSpeed", kOff);
    menu.high = state.HighSpeed != 0;

    state.FindDb = numberOr(file, "FindDb", kOn);
    menu.finddb = state.FindDb != 0;
    menu.findstringsEnabled = menu.finddb;

    // Only -1 counts as on here.
    menu.view = numberOr(file, "View", kOn) == kOn;
    state.View = fromTick(menu.view);

    // Values other than 1, 2 and 3 run no item: DataType stays 0 and the
    // design-time tick on Hex stays.
    const std::int16_t dataType = numberOr(file, "DataType", 1);
    if (dataType >= 1 && dataType <= 3) {
        constexpr MenuCommand items[] = {MenuCommand::dataash, MenuCommand::dataasd,
                                         MenuCommand::dataasb};
        runMenuCommand(items[dataType - 1], state, menu);
    }

    const std::string save = ReadSetting(file, kIniSection, "Save");
    const auto saveNumber = settingNumber(save);
    menu.save = sameText(trimmed(save), "True") || (saveNumber && *saveNumber != 0);
    state.Save = menu.save;
    menu.text4Enabled = menu.save;

    state.UseTIASM = numberOr(file, "UseTIASM", 1);
    menu.useti = state.UseTIASM != 0;
    menu.usesquish = !menu.useti;

    // Restored like the other calculators' equates, so a TI-83 "None" stays
    // set; its table items are greyed while it is ticked.
    state.Equates = numberOr(file, "Equates", kOn);
    menu.noequates = state.Equates == 0;
    menu.equateTablesEnabled = !menu.noequates;
    loadEquates(file, "Equates82", state.Equates82, menu.noequates82, menu.useti82);
    loadEquates(file, "Equates83p", state.Equates83p, menu.noequates83p, menu.useti83p);

    menu.findstrings = numberOr(file, "FindStrings", 1) != 0;
    state.FindStrings = fromTick(menu.findstrings);

    menu.labs = numberOr(file, "Labels", 1) != 0;
    state.Labels = fromTick(menu.labs);

    menu.syscalls = numberOr(file, "SysCalls", 0) != 0;
    state.SysCalls = fromTick(menu.syscalls);

    BrowserPosition position;
    position.drive = present(ReadSetting(file, kIniSection, "Drive"));
    position.path = present(ReadSetting(file, kIniSection, "Path"));
    return position;
}

void saveSettings(const std::string& file, const State& state, const OptionMenu& menu,
                  const std::string& drive, const std::string& path) {
    auto put = [&](const char* key, const std::string& value) {
        WriteSetting(file, kIniSection, key, value);
    };
    put("HighSpeed", numberText(state.HighSpeed));
    put("FindDb", numberText(state.FindDb));
    put("View", numberText(state.View));
    put("Save", menu.save ? "True" : "False");
    put("UseTIASM", numberText(state.UseTIASM));
    put("Equates", numberText(state.Equates));
    put("Equates82", numberText(state.Equates82));
    put("Equates83p", numberText(state.Equates83p));
    put("Labels", numberText(state.Labels));
    put("FindStrings", numberText(state.FindStrings));
    put("Drive", drive);
    put("Path", path);
    put("DataType", numberText(state.DataType));
    put("SysCalls", numberText(state.SysCalls));
}

void storeBrowserPosition(const std::string& file, const std::string& drive,
                          const std::string& path) {
    WriteSetting(file, kIniSection, "Drive", drive);
    WriteSetting(file, kIniSection, "Path", path);
}

}  // namespace kestrel
