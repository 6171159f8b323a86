// The names an include file gives the calculator's addresses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace kestrel {

struct Equate {
    std::string name;
    std::uint16_t value = 0;
};

class EquateTable {
public:
    // The table of an include file's text. A line counts when, before any
    // ";" comment, it holds three fields parted by blanks or tabs: a name,
    // "equ", ".equ" (either case) or "=", and four hexadecimal digits
    // written XXXXh, 0XXXXh or $XXXX. The first line for an address wins.
    static EquateTable parse(const std::string& text);
    // A table that could not be read: it names nothing, and says so once.
    static EquateTable missing(std::string fileName);

    const Equate* find(std::uint16_t value) const;
    bool isMissing() const { return !missingFile_.empty(); }
    const std::string& missingFile() const { return missingFile_; }

private:
    std::unordered_map<std::uint16_t, Equate> byValue_;
    std::string missingFile_;
};

}  // namespace kestrel
