// The names an include file gives the calculator's addresses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/address.h"

namespace kestrel {

// The fields of an include file's line before its comment, parted by
// blanks and tabs: a definition has three, so counting stops at four.
struct IncludeLineFields {
    std::array<std::string_view, 4> field;
    std::size_t count = 0;
};
IncludeLineFields includeLineFields(std::string_view line);

// The word between a definition's name and value: equ, .equ (either case) or =.
bool isEquateWord(std::string_view word);

// RAM starts at 8000h; below it are the ROM and the numbers of its calls.
inline constexpr std::uint16_t kLowestRam = 0x8000;
// An area is at most as large as the screen's copy in RAM (plotSScreen).
inline constexpr std::uint16_t kLargestArea = 768;

struct Equate {
    std::string name;
    std::uint32_t value = 0;  // 16 bits, 24 in a TI-84 Plus CE's file

    bool operator==(const Equate&) const = default;
};

// An address inside a system RAM area: the name of its start and how far in.
struct AreaAddress {
    const Equate* start = nullptr;
    std::uint16_t offset = 0;
};

// A byte of the system flags, which iy points at: its offset from iy and
// the names of its bits (empty where the include file names none).
struct FlagByte {
    std::string name;
    std::uint8_t offset = 0;
    std::array<std::string, 8> bits;

    bool operator==(const FlagByte&) const = default;
};

// Small values a program names by what they are: what _GetKey returns
// (kLeft), what _GetCSC returns (skLeft), and the ports it reads and writes
// (lcdinstport). Include files tell them by their names alone.
enum class ValueKind : std::uint8_t { KeyCode, ScanCode, Port };

// The kind a name says its value is: k or sk and then a capital or a digit,
// or a name ending in "port" (either case); nothing for any other name.
std::optional<ValueKind> valueKindOf(std::string_view name);

struct ValueName {
    std::string name;
    ValueKind kind = ValueKind::Port;
    std::uint8_t value = 0;

    bool operator==(const ValueName&) const = default;
};

class EquateTable {
public:
    // The table of an include file's text. A line counts when, before any
    // ";" comment, it holds three fields parted by blanks or tabs: a name,
    // "equ", ".equ" (either case) or "=", and four hexadecimal digits
    // written XXXXh, 0XXXXh or $XXXX (or six, for a 24-bit address). The first line for an address wins.
    // A flag byte is written with two digits (textFlags equ 05h), and the
    // lines right after it with one digit from 0 to 7 name its bits
    // (textInverse equ 3). A name valueKindOf knows, with a value below 100h
    // (two hexadecimal digits, or one decimal), is a key code, scan code or
    // port; the first name for a kind and value wins.
    static EquateTable parse(const std::string& text);
    // The same, of a text's lines (splitLines).
    static EquateTable parse(std::span<const std::string_view> lines);
    // A table that could not be read: it names nothing, and says so once.
    static EquateTable missing(std::string fileName);

    const Equate* find(std::uint32_t value) const;
    // The system RAM area that holds value: a known area first (a screen,
    // statVars, a shadow, OP1...), so that a name some shell gives a buffer
    // inside a screen does not stand for the screen; else a name from 8000h
    // on, up to the next name and at most kLargestArea bytes.
    std::optional<AreaAddress> area(std::uint32_t value) const;
    // The nearest name at or below value from 8000h on, whatever its area.
    const Equate* nameBelow(std::uint32_t value) const;
    // The flag byte at the offset from iy: the first one that names the bit,
    // else the first one there; nothing when no flag byte has that offset.
    const FlagByte* flagByte(std::uint8_t offset, int bit) const;
    // The name of a key code, scan code or port, when the file gives one.
    const ValueName* valueName(ValueKind kind, std::uint8_t value) const;
    // Whether an address or flag byte the table names is called name, as
    // assemblers compare names (either case).
    bool names(std::string_view name) const;
    // The addresses whose names hold "hook" (either case): the system words
    // that hold a hook's address; and those whose names hold "sprite": the
    // routines that draw sprites. In the file's order, found once when the
    // table is made rather than at every trace.
    const std::vector<Address>& hookPointers() const { return hookPointers_; }
    const std::vector<Address>& spriteRoutines() const { return spriteRoutines_; }
    const std::vector<Equate>& equates() const { return equates_; }
    const std::vector<FlagByte>& flagBytes() const { return flagBytes_; }
    bool isMissing() const { return !missingFile_.empty(); }
    const std::string& missingFile() const { return missingFile_; }

private:
    // The table of what was read: one equate for each value, in the file's
    // order.
    static EquateTable fromEntries(std::vector<Equate> equates, std::vector<FlagByte> flagBytes,
                                   std::vector<ValueName> valueNames);
    void index();

    std::vector<Equate> equates_;            // in the file's order, the first for each value
    // Each equate's value above its place (value << 16 | place), sorted; and
    // where the values of each high byte start among them (the 24-bit ones
    // with those of FFxxh: bucketOf).
    static std::size_t bucketOf(std::uint32_t value) { return value > 0xFFFF ? 0xFF : value >> 8; }
    std::vector<std::uint64_t> byValue_;
    std::array<std::uint32_t, 257> highStart_{};
    std::vector<std::pair<std::uint32_t, std::uint16_t>> knownAreas_;  // start and size, of the names the file has
    std::vector<Address> hookPointers_, spriteRoutines_;
    std::vector<FlagByte> flagBytes_;        // in the file's order
    std::vector<ValueName> valueNames_;      // in the file's order, the first for each kind and value
    std::string missingFile_;
};

}  // namespace kestrel
