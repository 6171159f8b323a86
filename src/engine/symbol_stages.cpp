#include "engine/symbol_stages.h"

#include <optional>

#include "engine/fields.h"
#include "engine/number_text.h"
#include "engine/opcode_table.h"

namespace kestrel {

bool replaceOperand(std::string& lineText, const std::string& name, std::size_t numberLength) {
    const auto p = lineText.find('0');
    if (p == std::string::npos) return false;
    const std::size_t after = p + numberLength;
    std::string rest = after < lineText.size() ? lineText.substr(after, 10) : std::string();
    lineText = lineText.substr(0, p) + name + rest;
    return true;
}

namespace {
// The text before the first blank of an include line or equates field.
std::string nameOf(const std::string& line) { return line.substr(0, line.find(' ')); }

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::optional<std::string> equateName(PassContext& c, const std::string& key) {
    if (EquateSource::fileFor(c.s).empty()) return std::nullopt;
    // A key of four digits and h is in EquatesSeen exactly when its bit is
    // set: every entry there is a five-character key.
    const int value = addressKeyValue(key);
    const bool seen = value >= 0 ? c.seenKeys.test(static_cast<std::size_t>(value))
                                 : c.EquatesSeen.find(key) != std::string::npos;
    if (!seen) {
        const std::string* line = c.equates.find(c.s, c.host, key);
        if (!line) return std::nullopt;
        c.equateLines.push_back(*line);
        c.EquatesSeen += " " + key;
        if (value >= 0) c.seenKeys.set(static_cast<std::size_t>(value));
        return nameOf(*line);
    }
    // Recorded earlier in this pass: the name comes back from equates.dat,
    // found there once per key (later lines cannot come before it).
    if (const auto it = c.recordedNames.find(key); it != c.recordedNames.end()) return it->second;
    for (const std::string& line : c.equateLines)
        for (const std::string& field : fieldsOf(line))
            if (field.size() >= 5 && endsWith(field, key)) return c.recordedNames[key] = nameOf(field);
    return std::nullopt;
}

void equateStage(PassContext& c, bool relative) {
    State& s = c.s;
    c.EquateFound = false;
    if (!relative && s.HiText.empty()) return;
    if (const auto name = equateName(c, s.HiText + s.LoText + "h")) {
        replaceOperand(c.LineText, *name, 6);
        c.EquateFound = true;
    }
}

bool labelStage(PassContext& c, bool relative) {
    State& s = c.s;
    const std::string first = c.Window.substr(0, 2);
    int R = relative ? 1 : 0;
    int C = c.callJumpList.position(first);
    int L = c.loadList.position(first);
    const std::string A = s.HiText + s.LoText;
    std::string A4 = A;
    if (A4.size() < 4) A4.insert(0, 4 - A4.size(), '0');

    bool isNew = true;
    if (L == 0 && s.DataTargets.contains(A) && !s.CodeTargets.contains(A) && (R || C))
        isNew = true;  // data to pass 1, but jumped to: it gets a name of its own
    else if (s.LabelList.contains(A))
        isNew = false;

    s.HexText = A;
    hextodec(s);
    if (s.DecValue < s.Origin || s.DecValue > s.EndAddress) R = C = L = 0;  // outside the program
    if (L > 0 && s.DecValue == s.Origin) L = 0;

    bool replaced = false;
    if (isNew && !A.empty()) {
        auto giveLabel = [&](std::size_t numberLength) {
            const std::string name = "Label" + std::to_string(++s.LabelCount);
            c.addRecord(A4, name);
            s.LabelList.append(A4);
            if (s.Pass == 1) s.CodeTargets.append(A4);
            replaced = replaceOperand(c.LineText, name, numberLength) || replaced;
        };
        if (C > 0) giveLabel(6);
        if (R > 0) giveLabel(4);
        if (L > 0 && C == 0) {
            const std::string name = "Str" + std::to_string(++s.StrCount);
            c.addRecord(A4, name);
            s.LabelList.append(A4);
            if (s.Pass == 1) s.DataTargets.append(A4);
            replaced = replaceOperand(c.LineText, name, 6) || replaced;
        }
    }
    if (!isNew && !A.empty()) {
        // An address named before refers to the name its first record got,
        // so the source never uses a name that no label line defines.
        if (L > 0 && C > 0) L = 0;
        if (const std::string* name = c.firstRecordName(A4)) {
            if (C > 0) replaced = replaceOperand(c.LineText, *name, 6) || replaced;
            if (R > 0) replaced = replaceOperand(c.LineText, *name, 4) || replaced;
            if (L > 0) replaced = replaceOperand(c.LineText, *name, 6) || replaced;
        }
    }
    return replaced;
}

}  // namespace kestrel
