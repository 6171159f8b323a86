// Every option a person sets, one row each: its menu items, command-line
// flags, settings key and defaults. The window's menus, the command line,
// --help and the settings file are all made from these rows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "run/options.h"

namespace kestrel {

enum class OptionId : std::uint8_t {
    HighSpeed, SaveUnsquished, View, FindData, FindStrings, PrintDataAs, Labels, SystemCalls,
    TraceCode, SymbolFile, Equates82, Equates83, EquateFile83, Equates83Plus, Syntax, SourceReferences,
};
inline constexpr std::size_t kOptionCount = 16;

// The value of every option: 0 or 1 for a switch, the chosen item's value
// for a choice.
class OptionValues {
public:
    int operator[](OptionId id) const { return values_[static_cast<std::size_t>(id)]; }
    int& operator[](OptionId id) { return values_[static_cast<std::size_t>(id)]; }
    bool on(OptionId id) const { return (*this)[id] != 0; }
    bool operator==(const OptionValues&) const = default;

private:
    std::array<int, kOptionCount> values_{};
};

// A switch has one item that turns it on and off; a choice is a group of
// items of which exactly one is chosen.
enum class OptionKind { Switch, Choice };

// A submenu of the window's menu bar; the options menu itself has no parent.
struct MenuFolder {
    std::string_view name;   // as the window names it ("datamenu")
    std::string_view label;  // the caption with its access key ("&Data")
    const MenuFolder* parent;
};

// One menu item. A switch's item is ticked while the option has the item's
// value; a choice's item chooses its value.
struct OptionItem {
    std::string_view name;    // as the window names it ("dataash")
    std::string_view label;   // the caption with its access key
    std::string_view tip;     // what the option does, in a sentence
    int value;
    std::string_view stored;  // its text in the settings file, for a choice stored as a word
};

// How the settings file keeps a value. Absent (no key, an empty value or
// "unknown") always gives the designed value.
enum class StoredForm {
    Flag,             // -1 on, " 0" off; any other number on; no number: absent
    OneZero,          // " 1" or " 0", read as a flag
    ExactlyMinusOne,  // -1 on; any other value, no number too, off
    TrueFalse,        // "True" or "False"; a number other than 0 is true too
    ItemNumber,       // the chosen value as a number; a number no item has, or none, is 0
    ItemWord,         // the chosen item's word, any case; another word: the designed value
};

// A command-line form: a flag alone sets value; a flag with a word sets the
// value of the form naming that word.
struct FlagForm {
    std::string_view flag;  // "--no-labels", "--data"
    std::string_view word;  // empty for a flag alone
    int value;
};

struct OptionRow {
    OptionId id;
    OptionKind kind;
    const MenuFolder* menu;
    std::span<const OptionItem> items;
    // Its items are greyed while this switch is off.
    std::optional<OptionId> enabledBy;
    // Stays changeable while a run goes on.
    bool duringRun;
    std::string_view key;
    StoredForm stored;
    int filePlace;  // where a new settings file has its key (1 first)
    std::span<const FlagForm> flags;
    std::string_view help;  // --help's description of the flags, lines split by '\n'
    int designed;           // in the window at the first start
    int commandLine;        // on the command line when no flag sets it
    // Puts the value where a run reads it; null for a setting no run reads.
    void (*apply)(RunOptions& options, const OptionValues& values);
};

std::span<const OptionRow> optionTable();

const OptionRow& optionRow(OptionId id);

// The window's values at its first start, or the command line's before
// its flags.
OptionValues designedValues();
OptionValues commandLineValues();

// The options of a run the values stand for.
RunOptions runOptionsFrom(const OptionValues& values);

}  // namespace kestrel
