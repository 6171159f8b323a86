/*
 * Turns a raw fuzz input into the run it stands for, and checks the names in that run's source.
 * splitInput takes off two option bytes, and choiceFrom maps them through small tables.
 * symbolFileFrom builds a symbol file from the link file's tail. userNamesOf, together with the
 * generated names, decides which words sourceNameProblem tracks.
 */
#include "fuzz_input.h"

#include <cctype>
#include <cstdio>

#include "base/lines.h"
#include "disasm/user_symbols.h"

namespace kestrel::fuzz {

namespace {

// Each table is indexed by a masked bit field of the option bytes, so every index stays in range.
const char* const kExtensions[] = {".83p", ".82p", ".8xp", ".8XP"};
// "" keeps the proposed origin; the others are typed into the origin box.
const char* const kOrigins[] = {"", "0", "FFFF", "FFFFFFF0", "7FFFFFF0", "zz", "123456789", " 9d 95"};
const int kStopAt[] = {0, 1, 3, 50};
const DataFormat kFormats[] = {DataFormat::Hex, DataFormat::Decimal, DataFormat::Binary, DataFormat::Hex};

// Label7 and Str12 pass, but a bare Label or Label7a does not, since at least one digit and
// nothing else must follow the prefix.
bool isGeneratedName(std::string_view word) {
    for (const std::string_view prefix : {"Label", "Str"})
        if (word.size() > prefix.size() && word.starts_with(prefix) &&
            word.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos)
            return true;
    return word == "Description" || word == "Icon";
}

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

Choice choiceFrom(std::uint8_t a, std::uint8_t b) {
    Choice c;
    RunOptions& o = c.options;
    o.disassembly.findData = a & 2;
    o.disassembly.findStrings = a & 4;
    o.disassembly.labels = a & 8;
    o.disassembly.dataFormat = kFormats[(a >> 4) & 3];
    // Format index 3 gives hex, as index 0 does, and also turns on system calls.
    o.disassembly.systemCalls = ((a >> 4) & 3) == 3;
    const bool equates = a & 64;
    o.ti83Equates = !equates ? Ti83Equates::None : (b & 4) ? Ti83Equates::TiAsm : Ti83Equates::Squish;
    o.ti82Equates = o.ti83PlusEquates = equates;
    o.saveUnsquished = a & 128;
    o.showViewer = false;
    c.name = std::string("prog") + kExtensions[b & 3];
    c.origin = kOrigins[(b >> 3) & 7];
    c.stopAt = kStopAt[b >> 6];
    return c;
}

std::optional<FuzzInput> splitInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return std::nullopt;
    return FuzzInput{choiceFrom(data[0], data[1]), std::string(reinterpret_cast<const char*>(data) + 2, size - 2)};
}

std::string symbolFileFrom(const std::string& file) {
    const char* const kEntries[] = {"name n", "comment c", "code", "bytes ", "words ", "pointers ", "string", "equ e"};
    std::string text;
    // Walks back from the last byte, at most 12 of them. Example: last byte 5 at i 0 gives address
    // 0x9327 + 35 % 160 = 0x934A, entry 5 and count 1 + 0 % 6, so the line is 934A pointers 1
    // ending in a bare newline.
    for (std::size_t i = 0; i < file.size() && i < 12; ++i) {
        const auto v = static_cast<std::uint8_t>(file[file.size() - 1 - i]);
        const unsigned address = ((i & 1) ? 0x9D95u : 0x9327u) + (v * 7u + static_cast<unsigned>(i) * 13u) % 160u;
        char line[48];
        std::snprintf(line, sizeof line, "%04X %s", address, kEntries[v & 7]);
        text += line;
        // Appending i makes each name, comment and equ entry differ from the others in the file.
        if ((v & 7) == 0 || (v & 7) == 1 || (v & 7) == 7) text += std::to_string(i);
        if ((v & 7) >= 3 && (v & 7) <= 5) text += std::to_string(1 + (v >> 3) % 6);
        text += (i & 2) ? "\r\n" : "\n";
    }
    return text;
}

UserNames userNamesOf(const std::string& symbolFile) {
    const UserSymbols user = parseUserSymbols(symbolFile);
    UserNames names;
    for (const auto& [address, name] : user.names) names.insert(name.text);
    for (const auto& [value, name] : user.equates) names.insert(name.text);
    return names;
}

// Read as views into the source: the check runs on every input.
std::string sourceNameProblem(const std::string& source, const UserNames& userNames) {
    const auto known = [&](std::string_view word) { return isGeneratedName(word) || userNames.contains(word); };
    std::set<std::string, std::less<>> defined, used;
    for (const std::string_view line : splitLines(source)) {
        if (line.empty() || line[0] == '#') continue;
        // A label must be a known name and may appear only once. An equ line defines its name
        // whatever that name is, and a repeated equ passes.
        if (line.back() == ':') {
            const std::string_view name = line.substr(0, line.size() - 1);
            if (!known(name)) return "the label line " + std::string(line) + " names nothing Kestrel made";
            if (!defined.emplace(name).second) return "the label " + std::string(name) + " is defined twice";
        } else if (const std::size_t equ = line.find(" equ "); line[0] != ' ' && equ != std::string_view::npos) {
            defined.emplace(line.substr(0, equ));
        } else if (line.starts_with("     ")) {
            // The words outside strings and comments.
            bool quoted = false;
            for (std::size_t i = 5; i < line.size(); ++i) {
                if (line[i] == '"') quoted = !quoted;
                if (quoted) continue;
                if (line[i] == ';') break;
                // Only known words are recorded as used. Setting i to end - 1 resumes the scan
                // after the word, so digits inside a word are never read as a new word.
                if (!isWordCharacter(line[i])) continue;
                std::size_t end = i;
                while (end < line.size() && isWordCharacter(line[end])) ++end;
                if (const std::string_view word = line.substr(i, end - i); known(word) && !used.contains(word))
                    used.emplace(word);
                i = end - 1;
            }
        }
    }
    // Uses are checked only after the whole source is read, so a label may come after its first
    // use.
    for (const std::string& name : used)
        if (!defined.contains(name)) return "the source uses " + name + " but defines it nowhere";
    return {};
}

}  // namespace kestrel::fuzz
