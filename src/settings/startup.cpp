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

// A numeric key: ifAbsent when the file has none, ifGarbled when its value
// is not a number.
std::int16_t storedNumber(const IniFile& settings, const char* key, std::int16_t ifAbsent,
                          std::int16_t ifGarbled) {
    const std::string value = ReadSetting(settings, kIniSection, key);
    if (value == "unknown") return ifAbsent;
    return settingNumber(value).value_or(ifGarbled);
}

// A numeric key that ticks its item for any value but zero; a value that is
// no number counts as absent.
bool tickedBy(const IniFile& settings, const char* key, bool designed) {
    const std::int16_t absent = designed ? -1 : 0;
    return storedNumber(settings, key, absent, absent) != 0;
}

// An on/off option as the file keeps it.
std::string flagText(bool on) { return numberText(on ? -1 : 0); }

// "DataType": 1 Hex, 2 Decimal, 3 Binary; 0 for plain digits, as a stored
// value other than those three leaves it.
int dataTypeOf(DataFormat format) {
    switch (format) {
        case DataFormat::Digits: return 0;
        case DataFormat::Hex: return 1;
        case DataFormat::Decimal: return 2;
        case DataFormat::Binary: return 3;
    }
    return 1;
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

BrowserPosition loadSettings(const IniFile& settings, OptionMenu& menu) {
    menu.high = tickedBy(settings, "HighSpeed", false);

    menu.finddb = tickedBy(settings, "FindDb", true);
    menu.findstringsEnabled = menu.finddb;

    // Only -1 counts as on here: any other value, "yes" too, is off.
    menu.view = storedNumber(settings, "View", -1, 0) == -1;

    // Values other than 1, 2 and 3 choose no item: the designed tick on Hex
    // stays, and bytes are written as plain digits. A value that is no
    // number is such a value, not an absent one.
    const std::int16_t dataType = storedNumber(settings, "DataType", 1, 0);
    if (dataType >= 1 && dataType <= 3) {
        constexpr MenuCommand items[] = {MenuCommand::dataash, MenuCommand::dataasd,
                                         MenuCommand::dataasb};
        runMenuCommand(items[dataType - 1], menu);
    } else {
        menu.plainDigits = true;
    }

    const std::string save = ReadSetting(settings, kIniSection, "Save");
    const auto saveNumber = settingNumber(save);
    menu.save = sameText(trimmed(save), "True") || (saveNumber && *saveNumber != 0);
    menu.unsquishedNameEnabled = menu.save;

    menu.useti = tickedBy(settings, "UseTIASM", true);
    menu.usesquish = !menu.useti;

    // Restored like the other calculators' equates, so a TI-83 "None" stays
    // set; its table items are greyed while it is ticked.
    menu.noequates = !tickedBy(settings, "Equates", true);
    menu.equateTablesEnabled = !menu.noequates;
    menu.useti82 = tickedBy(settings, "Equates82", true);
    menu.noequates82 = !menu.useti82;
    menu.useti83p = tickedBy(settings, "Equates83p", true);
    menu.noequates83p = !menu.useti83p;

    menu.findstrings = tickedBy(settings, "FindStrings", true);
    menu.labs = tickedBy(settings, "Labels", true);
    menu.syscalls = tickedBy(settings, "SysCalls", true);
    menu.trace = tickedBy(settings, "TraceCode", true);
    menu.symfile = tickedBy(settings, "SymbolFile", true);
    // Absent or any other value: TASM, as before the key was written.
    menu.syntaxspasm = sameText(trimmed(ReadSetting(settings, kIniSection, "SourceSyntax")), "spasm");
    menu.syntaxtasm = !menu.syntaxspasm;

    BrowserPosition position;
    position.drive = present(ReadSetting(settings, kIniSection, "Drive"));
    position.path = present(ReadSetting(settings, kIniSection, "Path"));
    return position;
}

void storeSettings(IniFile& settings, const OptionMenu& menu, const std::string& drive,
                   const std::string& path) {
    auto put = [&](const char* key, const std::string& value) { settings.set(kIniSection, key, value); };
    const RunOptions o = runOptionsOf(menu);
    put("HighSpeed", flagText(o.highSpeed));
    put("FindDb", flagText(o.disassembly.findData));
    put("View", flagText(o.showViewer));
    put("Save", o.saveUnsquished ? "True" : "False");
    // The table item keeps its tick, and its key its value, under None.
    put("UseTIASM", numberText(menu.useti ? 1 : 0));
    put("Equates", flagText(o.ti83Equates != Ti83Equates::None));
    put("Equates82", flagText(o.ti82Equates));
    put("Equates83p", flagText(o.ti83PlusEquates));
    put("Labels", flagText(o.disassembly.labels));
    put("FindStrings", flagText(o.disassembly.findStrings));
    storeBrowserPosition(settings, drive, path);
    put("DataType", numberText(dataTypeOf(o.disassembly.dataFormat)));
    put("SysCalls", flagText(o.disassembly.systemCalls));
    put("TraceCode", flagText(o.disassembly.traceCode));
    put("SymbolFile", flagText(o.useSymbolFile));
    put("SourceSyntax", o.syntax == SourceSyntax::Spasm ? "spasm" : "tasm");
}

void storeBrowserPosition(IniFile& settings, const std::string& drive, const std::string& path) {
    settings.set(kIniSection, "Drive", drive);
    settings.set(kIniSection, "Path", path);
}

}  // namespace kestrel
