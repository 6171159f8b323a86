/*
 * Splits a link file's data into its variables and rebuilds a file that holds just one of them.
 * linkVariables walks the entries from kData; each entry is a header-length word, the header, a
 * body-length word and the body. Each LinkVariable records where its entry starts and ends, its
 * type byte and its name. singleVariableFile takes one of those entries, puts the file's own
 * header around it and writes a new data length and checksum.
 */
#include "link/link_variables.h"

#include "base/hex.h"
#include "link/link_file.h"

namespace kestrel {

namespace {

using namespace link_layout;

constexpr std::size_t kNameLength = 8;
// A variable's header holds at least its body's length, type and name.
constexpr std::size_t kShortestHeader = 2 + 1 + kNameLength;
constexpr std::uint8_t kProgram = 0x05, kProtectedProgram = 0x06;

}  // namespace

std::string variableName(std::string_view file, std::size_t at) {
    std::string name;
    // Reading stops after eight characters, at a NUL or at the file's end; any unprintable byte
    // becomes '?', so bytes "AB", 01h, 00h give "AB?".
    for (std::size_t i = at; i < at + kNameLength && i < file.size() && file[i] != '\0'; ++i)
        name += file[i] >= 0x20 && file[i] < 0x7F ? file[i] : '?';
    return name;
}

std::vector<LinkVariable> linkVariables(std::string_view file) {
    std::vector<LinkVariable> variables;
    if (file.size() < kData + kChecksum) return variables;
    const std::size_t end = file.size() - kChecksum;
    for (std::size_t at = kData; at + 4 <= end;) {
        const std::size_t header = wordAt(file, at);
        const std::size_t bodyAt = at + 2 + header + 2;
        // The header must hold at least the length, type and name. The first entry that does not
        // fit ends the walk, and the variables already found are kept.
        if (header < kShortestHeader || bodyAt > end) break;
        const std::size_t next = bodyAt + wordAt(file, bodyAt - 2);
        if (next > end) break;
        variables.push_back({at, next, static_cast<std::uint8_t>(file[at + 4]), variableName(file, at + kVariableName)});
        at = next;
    }
    return variables;
}

std::string someNames(const std::vector<std::string>& names) {
    constexpr std::size_t kNamed = 8;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += (i > 0 ? ", " : "") + names[i];
    // With ten names, the first eight are listed, then " and 2 more".
    if (names.size() > kNamed) text += " and " + std::to_string(names.size() - kNamed) + " more";
    return text;
}

bool isProgramVariable(const LinkVariable& variable) {
    return variable.type == kProgram || variable.type == kProtectedProgram;
}

std::string variableTypeText(std::uint8_t type) {
    // The types a group holds beside programs, as the calculators number them.
    static constexpr std::string_view kNames[] = {
        "a real number", "a list", "a matrix", "an equation", "a string", "a program", "a program",
        "a picture", "a graph database", "", "", "a window setting", "a complex number", "a complex list",
    };
    // Types 9 and 10 have empty names, so they fall through to the hexadecimal form.
    if (type < std::size(kNames) && !kNames[type].empty()) return std::string(kNames[type]);
    if (type == 0x15) return "an application variable";
    if (type == 0x17) return "a group";
    return "a variable of type " + hexDigits(type, 2) + "h";
}

std::string singleVariableFile(std::string_view file, const LinkVariable& variable) {
    const std::string_view entry = file.substr(variable.at, variable.end - variable.at);
    // The copied header needs the file to hold kData bytes, which any variable from linkVariables
    // guarantees.
    std::string single(file.substr(0, kData));
    single[kDataLength] = static_cast<char>(entry.size() & 0xFF);
    single[kDataLength + 1] = static_cast<char>(entry.size() >> 8);
    single += entry;
    // The checksum is the low 16 bits of the sum of the entry's bytes, stored low byte first, the
    // same sum linkFileDamage checks.
    std::size_t sum = 0;
    for (const char c : entry) sum += static_cast<unsigned char>(c);
    single += static_cast<char>(sum & 0xFF);
    single += static_cast<char>((sum >> 8) & 0xFF);
    return single;
}

}  // namespace kestrel
