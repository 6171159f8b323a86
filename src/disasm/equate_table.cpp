#include "disasm/equate_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "base/hex.h"
#include "base/lines.h"

namespace kestrel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The fields of a line before its comment, parted by blanks and tabs: a
// definition has exactly three, so counting stops at four.
struct Fields {
    std::array<std::string_view, 4> field;
    std::size_t count = 0;
};

Fields fieldsOf(std::string_view line) {
    line = line.substr(0, line.find(';'));
    Fields fields;
    std::size_t i = 0;
    while (i < line.size() && fields.count < fields.field.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !isBlank(line[end])) ++end;
        fields.field[fields.count++] = line.substr(i, end - i);
        i = end;
    }
    return fields;
}

bool sameLetters(std::string_view word, std::string_view lower) {
    return word.size() == lower.size() &&
           std::equal(word.begin(), word.end(), lower.begin(),
                      [](unsigned char a, char b) { return std::tolower(a) == b; });
}

bool isDefinition(std::string_view word) {
    return sameLetters(word, "equ") || sameLetters(word, ".equ") || word == "=";
}

// The address of XXXXh, 0XXXXh or $XXXX, digits of either case; shorter
// values are bit numbers and offsets, not addresses.
std::optional<std::uint16_t> addressOf(std::string_view text) {
    if (text.size() > 1 && text.front() == '$')
        text.remove_prefix(1);
    else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H'))
        text.remove_suffix(1);
    else
        return std::nullopt;
    if (text.size() == 5 && text.front() == '0') text.remove_prefix(1);
    if (text.size() != 4 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return std::nullopt;
    return static_cast<std::uint16_t>(leadingHexValue(text));
}

}  // namespace

EquateTable EquateTable::parse(const std::string& text) {
    EquateTable table;
    const auto lines = splitLines(text);
    table.byValue_.reserve(lines.size());
    for (const std::string_view line : lines) {
        const Fields fields = fieldsOf(line);
        if (fields.count != 3 || !isDefinition(fields.field[1])) continue;
        const auto value = addressOf(fields.field[2]);
        // The first name of an address wins.
        if (value && !table.byValue_.count(*value))
            table.byValue_.emplace(*value, Equate{std::string(fields.field[0]), *value});
    }
    return table;
}

EquateTable EquateTable::missing(std::string fileName) {
    EquateTable table;
    table.missingFile_ = std::move(fileName);
    return table;
}

const Equate* EquateTable::find(std::uint16_t value) const {
    const auto it = byValue_.find(value);
    return it == byValue_.end() ? nullptr : &it->second;
}

}  // namespace kestrel
