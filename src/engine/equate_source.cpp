/*
 * Finds the include line that names an address key, reading the chosen include file once on the
 * first lookup and indexing it by each line's last five characters. fileFor picks the file from
 * the calculator signature, shell kind and options. find loads the file lazily into byKey_ and
 * also marks every four-digit address key in addressKeys_. Later lookups for an unmarked address
 * then return null without hashing.
 */
#include "engine/equate_source.h"

#include "engine/files.h"
#include "engine/number_text.h"

namespace kestrel {

// Only five characters give a value: four upper-case hex digits and a lower-case h. "9D95h" gives
// 40341, while "9d95h" and "9D95" give -1.
int addressKeyValue(const std::string& key) {
    if (key.size() != 5 || key[4] != 'h') return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = upperHexDigit(key[static_cast<std::size_t>(i)]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

std::string EquateSource::fileFor(const State& s) {
    if (s.CalcSig == "83" && s.Equates == kOn)
        return s.UseTIASM == 1 ? "ti83asm.inc" : "squish.inc";
    if (s.CalcSig == "82" && s.Equates82 == kOn) return s.ShellKind < 3 ? "82.inc" : "oshell.inc";
    if (s.CalcSig == "8p" && s.Equates83p == kOn) return "ti83plus.inc";
    return {};
}

const std::string* EquateSource::find(const State& s, Host& host, const std::string& key) {
    // loaded_ is set before reading, so a missing file warns once and later calls find empty
    // tables. An empty file name reads the table directory itself, which tryReadFile refuses.
    if (!loaded_) {
        loaded_ = true;
        const std::string name = fileFor(s);
        std::string content;
        if (!tryReadFile(s.Paths.tableDir + name, content)) {
            host.setStatus("  Include file " + name + " not found: no equates");
            return nullptr;
        }
        // A line is used when it is not empty, holds no ";" and has a blank
        // (the name ends there); the first line for an address wins.
        for (const std::string& line : editedLines(content)) {
            if (line.size() < 5 || line.find(';') != std::string::npos ||
                line.find(' ') == std::string::npos)
                continue;
            const std::string lineKey = line.substr(line.size() - 5);
            // emplace keeps an existing entry, which is what lets the first line for a key win.
            byKey_.emplace(lineKey, line);
            if (const int value = addressKeyValue(lineKey); value >= 0) addressKeys_.set(static_cast<std::size_t>(value));
        }
    }
    // An address key whose bit is clear cannot be in the map, so the hash lookup is skipped. Other
    // keys go to the map.
    if (const int value = addressKeyValue(key); value >= 0 && !addressKeys_.test(static_cast<std::size_t>(value)))
        return nullptr;
    const auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : &it->second;
}

}  // namespace kestrel
