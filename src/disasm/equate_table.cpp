#include "disasm/equate_table.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/hex.h"
#include "base/lines.h"
#include "base/text_case.h"
#include "disasm/user_symbols.h"

namespace kestrel {

namespace {

// A number of hexadecimal digits, of either case, written with h (and
// maybe a leading 0) or after $, read once for the lengths it is tried at.
struct HexNumber {
    std::size_t length = 0;    // its digits, a leading 0 among them
    bool leadingZero = false;
    unsigned value = 0;

    // Its value when it has so many digits: 4 for an address (XXXXh,
    // 0XXXXh, $XXXX), 6 for a 24-bit one, 2 for a flag byte's offset.
    std::optional<unsigned> valueOf(std::size_t digits) const {
        if (length == digits || (length == digits + 1 && leadingZero)) return value;
        return std::nullopt;
    }
};

// No number the table takes has more digits than 0XXXXXXh.
constexpr std::size_t kLongestHexNumber = 7;

HexNumber hexNumberOf(std::string_view text) {
    if (text.size() > 1 && text.front() == '$')
        text.remove_prefix(1);
    else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H'))
        text.remove_suffix(1);
    else
        return {};
    if (text.size() > kLongestHexNumber) return {};
    unsigned value = 0;
    for (const char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) return {};
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return {text.size(), text.front() == '0', value};
}

// A bit of a flag byte: one digit from 0 to 7.
std::optional<int> bitOf(std::string_view text) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '7') return std::nullopt;
    return text[0] - '0';
}

// The system RAM areas every program knows by name, and their sizes: the
// screen buffers, the system variables, the text and command shadows and
// the floating-point registers. Names as TI's include files spell them,
// compared in either case.
struct KnownArea {
    std::string_view name;
    std::uint16_t size = 0;
};

constexpr KnownArea kKnownAreas[] = {
    // TI-83 and TI-83 Plus
    {"saveSScreen", 768}, {"plotSScreen", 768}, {"appBackUpScreen", 768}, {"statVars", 531},
    {"textShadow", 128}, {"cmdShadow", 128}, {"OP1", 11}, {"OP2", 11}, {"OP3", 11}, {"OP4", 11},
    {"OP5", 11}, {"OP6", 11},
    // TI-82
    {"GRAPH_MEM", 768}, {"APD_BUF", 768}, {"TEXT_MEM", 128}, {"TEXT_MEM2", 128},
};

// A value a key code, scan code or port can have: two hexadecimal digits,
// as the other small values are written, or one decimal (bport equ 0).
std::optional<std::uint8_t> smallValueOf(std::string_view text, const HexNumber& hex) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '9') return static_cast<std::uint8_t>(text[0] - '0');
    if (const auto value = hex.valueOf(2)) return static_cast<std::uint8_t>(*value);
    return std::nullopt;
}

bool isCapitalOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isIncludeBlank(char c) { return c == ' ' || c == '\t'; }

// The bytes that end a field: blanks and the comment's ";".
constexpr std::array<bool, 256> kFieldEnd = [] {
    std::array<bool, 256> end{};
    end[' '] = end['\t'] = end[';'] = true;
    return end;
}();

}  // namespace

std::optional<ValueKind> valueKindOf(std::string_view name) {
    constexpr std::string_view kPort = "port";
    if (name.size() > kPort.size() && sameIgnoringCase(name.substr(name.size() - kPort.size()), kPort))
        return ValueKind::Port;
    if (name.size() > 2 && name.starts_with("sk") && isCapitalOrDigit(name[2])) return ValueKind::ScanCode;
    if (name.size() > 1 && name[0] == 'k' && isCapitalOrDigit(name[1])) return ValueKind::KeyCode;
    return std::nullopt;
}

IncludeLineFields includeLineFields(std::string_view line) {
    // One pass over the bytes, as every line of the include file comes here
    // at each start: the comment's ";" ends the last field and the line.
    IncludeLineFields fields;
    const char* at = line.data();
    const char* const end = at + line.size();
    while (fields.count < fields.field.size()) {
        while (at != end && isIncludeBlank(*at)) ++at;
        if (at == end || *at == ';') break;
        const char* const start = at;
        while (at != end && !kFieldEnd[static_cast<unsigned char>(*at)]) ++at;
        fields.field[fields.count++] = std::string_view(start, static_cast<std::size_t>(at - start));
    }
    return fields;
}

bool isEquateWord(std::string_view word) {
    // By its length first: every line's second field comes here.
    switch (word.size()) {
    case 1: return word[0] == '=';
    case 3: return sameIgnoringCase(word, "equ");
    case 4: return sameIgnoringCase(word, ".equ");
    default: return false;
    }
}

EquateTable EquateTable::parse(const std::string& text) { return parse(splitLines(text)); }

EquateTable EquateTable::parse(std::span<const std::string_view> lines) {
    std::vector<Equate> equates;
    std::vector<FlagByte> flagBytes;
    std::vector<ValueName> valueNames;
    std::vector<bool> named(0x10000);
    std::unordered_set<std::uint32_t> namedWide;  // the few 24-bit addresses of a wide include file
    std::vector<bool> valueNamed(3 * 256);  // for each kind and value
    FlagByte* flag = nullptr;  // the flag byte whose bits may follow
    for (const std::string_view line : lines) {
        const IncludeLineFields fields = includeLineFields(line);
        if (fields.count != 3 || !isEquateWord(fields.field[1])) continue;
        const std::string_view name = fields.field[0], number = fields.field[2];
        // A name the source could not use (a register's, one not ASCII) is
        // no name: the number stands instead.
        if (!symbolNameProblem(name).empty()) continue;
        const HexNumber hex = hexNumberOf(number);
        if (const auto kind = valueKindOf(name)) {
            if (const auto value = smallValueOf(number, hex)) {
                flag = nullptr;
                const std::size_t slot = static_cast<std::size_t>(*kind) * 256 + *value;
                if (!valueNamed[slot]) valueNames.push_back({std::string(name), *kind, *value});
                valueNamed[slot] = true;
                continue;
            }
        }
        if (const auto bit = bitOf(number); bit && flag) {
            if (flag->bits[*bit].empty()) flag->bits[*bit] = name;
            continue;
        }
        flag = nullptr;
        if (const auto offset = hex.valueOf(2); offset && *offset <= 0x7F) {
            flag = &flagBytes.emplace_back(FlagByte{std::string(name), static_cast<std::uint8_t>(*offset), {}});
            continue;
        }
        if (const auto value = hex.valueOf(4)) {
            if (named[*value]) continue;  // the first name wins
            named[*value] = true;
            equates.push_back({std::string(name), *value});
        } else if (const auto wide = hex.valueOf(6)) {
            if (*wide <= 0xFFFF ? named[*wide] : !namedWide.insert(*wide).second) continue;
            if (*wide <= 0xFFFF) named[*wide] = true;
            equates.push_back({std::string(name), *wide});
        }
    }
    return fromEntries(std::move(equates), std::move(flagBytes), std::move(valueNames));
}

EquateTable EquateTable::fromEntries(std::vector<Equate> equates, std::vector<FlagByte> flagBytes,
                                     std::vector<ValueName> valueNames) {
    EquateTable table;
    table.equates_ = std::move(equates);
    table.flagBytes_ = std::move(flagBytes);
    table.valueNames_ = std::move(valueNames);
    table.index();
    return table;
}

void EquateTable::index() {
    // A few kilobytes sorted rather than a slot for each of the 65536
    // values: a run touches a page of memory for every 4 KiB it writes.
    byValue_.resize(equates_.size());
    for (std::size_t i = 0; i < equates_.size(); ++i) byValue_[i] = std::uint64_t{equates_[i].value} << 16 | i;
    std::sort(byValue_.begin(), byValue_.end());
    for (const std::uint64_t entry : byValue_) ++highStart_[bucketOf(static_cast<std::uint32_t>(entry >> 16)) + 1];
    for (std::size_t high = 0; high < 256; ++high) highStart_[high + 1] += highStart_[high];
    // The names in RAM, in the file's order: a few of all.
    std::vector<std::uint32_t> inRam;
    for (auto entry = byValue_.begin() + highStart_[kLowestRam >> 8]; entry != byValue_.end(); ++entry)
        inRam.push_back(static_cast<std::uint32_t>(*entry & 0xFFFF));
    std::sort(inRam.begin(), inRam.end());
    for (const KnownArea& known : kKnownAreas)
        for (const std::uint32_t place : inRam)
            if (sameIgnoringCase(equates_[place].name, known.name))
                knownAreas_.emplace_back(equates_[place].value, known.size);
    for (const Equate& e : equates_) {
        if (holdsIgnoringCase(e.name, "hook")) hookPointers_.push_back(e.value);
        if (holdsIgnoringCase(e.name, "sprite")) spriteRoutines_.push_back(e.value);
    }
}

EquateTable EquateTable::missing(std::string fileName) {
    EquateTable table;
    table.missingFile_ = std::move(fileName);
    return table;
}

const Equate* EquateTable::find(std::uint32_t value) const {
    const std::size_t bucket = bucketOf(value);
    const auto first = byValue_.begin() + highStart_[bucket], last = byValue_.begin() + highStart_[bucket + 1];
    const auto at = std::lower_bound(first, last, std::uint64_t{value} << 16);
    if (at == last || *at >> 16 != value) return nullptr;
    return &equates_[*at & 0xFFFF];
}

std::optional<AreaAddress> EquateTable::area(std::uint32_t value) const {
    for (const auto& [start, size] : knownAreas_)
        if (value >= start && value - start < size) return AreaAddress{find(start), static_cast<std::uint16_t>(value - start)};
    // The next name ends the area: value lies before it.
    const Equate* below = nameBelow(value);
    if (!below || value - below->value >= kLargestArea) return std::nullopt;
    return AreaAddress{below, static_cast<std::uint16_t>(value - below->value)};
}

const Equate* EquateTable::nameBelow(std::uint32_t value) const {
    const auto next = std::upper_bound(byValue_.begin(), byValue_.end(), std::uint64_t{value} << 16 | 0xFFFF);
    if (next == byValue_.begin() || *std::prev(next) >> 16 < kLowestRam) return nullptr;
    return &equates_[*std::prev(next) & 0xFFFF];
}

const FlagByte* EquateTable::flagByte(std::uint8_t offset, int bit) const {
    const FlagByte* first = nullptr;
    for (const FlagByte& flag : flagBytes_) {
        if (flag.offset != offset) continue;
        if (!flag.bits[bit].empty()) return &flag;
        if (!first) first = &flag;
    }
    return first;
}

const ValueName* EquateTable::valueName(ValueKind kind, std::uint8_t value) const {
    for (const ValueName& v : valueNames_)
        if (v.kind == kind && v.value == value) return &v;
    return nullptr;
}

bool EquateTable::names(std::string_view name) const {
    for (const Equate& equate : equates_)
        if (sameIgnoringCase(equate.name, name)) return true;
    for (const FlagByte& flag : flagBytes_) {
        if (sameIgnoringCase(flag.name, name)) return true;
        for (const std::string& bit : flag.bits)
            if (sameIgnoringCase(bit, name)) return true;
    }
    for (const ValueName& v : valueNames_)
        if (sameIgnoringCase(v.name, name)) return true;
    return false;
}

}  // namespace kestrel
