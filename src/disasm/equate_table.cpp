#include "disasm/equate_table.h"

#include "base/hex.h"
#include "base/lines.h"

namespace kestrel {

namespace {
// The address of "XXXXh" at the end of a line, or nothing.
std::optional<std::uint16_t> keyOf(std::string_view line) {
    const std::string_view key = line.substr(line.size() - 5);
    if (key[4] != 'h') return std::nullopt;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = upperHexDigit(key[static_cast<std::size_t>(i)]);
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return static_cast<std::uint16_t>(value);
}
}  // namespace

EquateTable EquateTable::parse(const std::string& text) {
    EquateTable table;
    for (const std::string_view line : splitLines(text)) {
        if (line.size() < 5 || line.find(';') != std::string::npos || line.find(' ') == std::string::npos) continue;
        const auto value = keyOf(line);
        if (!value || table.byValue_.count(*value)) continue;
        table.byValue_.emplace(*value, Equate{std::string(line.substr(0, line.find(' '))), std::string(line)});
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
