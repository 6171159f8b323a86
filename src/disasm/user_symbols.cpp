#include "disasm/user_symbols.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>

#include "base/hex.h"
#include "base/lines.h"
#include "base/text_case.h"

namespace kestrel {

namespace {

// The next blank-separated word of the text, taken off its front.
std::string_view nextWord(std::string_view& text) {
    text = trimmed(text);
    std::size_t end = 0;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// An address of one to eight hexadecimal digits, with or without "h".
std::optional<Address> addressOf(std::string_view word) {
    if (!word.empty() && (word.back() == 'h' || word.back() == 'H')) word.remove_suffix(1);
    if (word.empty() || word.size() > 8) return std::nullopt;
    Address value = 0;
    for (char c : word) {
        const int digit = hexDigitValue(c);
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

std::optional<std::uint32_t> countOf(std::string_view word) {
    if (word.empty() || word.size() > 6) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value == 0) return std::nullopt;
    return value;
}

// Words an assembler reads as registers or conditions, never as a name.
constexpr std::string_view kRegisterWords[] = {"a",  "b",  "c",  "d",  "e",  "h",   "l",   "i",   "r",   "f",
                                               "af", "bc", "de", "hl", "sp", "ix",  "iy",  "ixh", "ixl", "iyh",
                                               "iyl", "nz", "z", "nc", "po", "pe", "p",   "m"};

// Words the outputs' header defines (equ, EQU, END) and the directives an
// assembler takes without a dot, in any case: a label or equate of such a
// name breaks the source.
constexpr std::string_view kAssemblerWords[] = {"end",  "equ",  "org",  "db",   "dw", "ds",   "dm",
                                                "defb", "defw", "defs", "defm", "if", "else", "endif",
                                                "seek", "include", "incbin", "macro", "endm"};

// The lengths and the first letters of a list of words, as bits: a name of
// another length or first letter is none of them, and most names are let
// go so, without a comparison (every name of an include file comes here).
struct WordShapes {
    std::uint32_t lengths = 0;
    std::uint32_t firstLetters = 0;
};

template <std::size_t N>
constexpr WordShapes shapesOf(const std::string_view (&words)[N]) {
    WordShapes shapes;
    for (const std::string_view w : words) {
        shapes.lengths |= std::uint32_t{1} << w.size();
        shapes.firstLetters |= std::uint32_t{1} << (w.front() - 'a');
    }
    return shapes;
}

constexpr WordShapes kRegisterShapes = shapesOf(kRegisterWords);
constexpr WordShapes kAssemblerShapes = shapesOf(kAssemblerWords);

// Whether the name is one of the words, in any case.
template <std::size_t N>
bool isOneOf(std::string_view name, const std::string_view (&words)[N], WordShapes shapes) {
    const char first = asciiLower(name.front());
    if (name.size() >= 32 || !(shapes.lengths >> name.size() & 1) || first < 'a' || first > 'z' ||
        !(shapes.firstLetters >> (first - 'a') & 1))
        return false;
    return std::any_of(std::begin(words), std::end(words), [&](std::string_view w) { return sameIgnoringCase(name, w); });
}

// What each byte can be in a name: ASCII only, whatever the locale, as
// assemblers take no other letters. A table, as every name of an include
// file is checked at each start.
constexpr std::uint8_t kLetter = 1, kDigit = 2;
constexpr std::array<std::uint8_t, 256> kNameCharacter = [] {
    std::array<std::uint8_t, 256> kinds{};
    for (int c = 'a'; c <= 'z'; ++c) kinds[c] = kinds[c - 'a' + 'A'] = kLetter;
    kinds['_'] = kLetter;
    for (int c = '0'; c <= '9'; ++c) kinds[c] = kDigit;
    return kinds;
}();

}  // namespace

std::string symbolNameProblem(std::string_view name) {
    if (name.empty()) return "a name is missing";
    if (!(kNameCharacter[static_cast<unsigned char>(name.front())] & kLetter))
        return "a name begins with a letter or _: " + shortened(name);
    for (char c : name)
        if (!kNameCharacter[static_cast<unsigned char>(c)]) return "a name holds only letters, digits and _: " + shortened(name);
    if (name.size() > 32) return "a name has at most 32 characters: " + shortened(name);
    if (name.size() > 11) return {};  // longer than every word kept
    if (isOneOf(name, kRegisterWords, kRegisterShapes)) return "a register's name: " + std::string(name);
    if (isOneOf(name, kAssemblerWords, kAssemblerShapes)) return "the assembler keeps this word for itself: " + std::string(name);
    if (sameIgnoringCase(name, "description") || sameIgnoringCase(name, "icon"))
        return "Kestrel names a shell header's field so: " + std::string(name);
    return {};
}

namespace {

void byLine(std::vector<SymbolFileProblem>& problems) {
    std::stable_sort(problems.begin(), problems.end(),
                     [](const SymbolFileProblem& a, const SymbolFileProblem& b) { return a.line < b.line; });
}

struct RangeWord {
    std::string_view word;
    RangeKind kind;
    bool needsCount;
};

constexpr std::array<RangeWord, 6> kRangeWords = {{
    {"code", RangeKind::Code, false},
    {"bytes", RangeKind::Bytes, true},
    {"words", RangeKind::Words, true},
    {"pointers", RangeKind::Pointers, true},
    {"string", RangeKind::String, false},
    {"sprite", RangeKind::Sprite, true},
}};

}  // namespace

Address rangeBytes(const UserRange& r) {
    switch (r.kind) {
    case RangeKind::Bytes:
    case RangeKind::String:
    case RangeKind::Sprite:
        return r.count;
    case RangeKind::Words:
    case RangeKind::Pointers:
        return 2 * Address{r.count};
    case RangeKind::Code:
        return 0;
    }
    return 0;
}

namespace {

class Reader {
public:
    explicit Reader(UserSymbols& out) : out_(out) {}

    void line(int number, std::string_view text) {
        number_ = number;
        if (isFoundLine(text)) return;
        std::string_view rest = text;
        const std::string_view first = nextWord(rest);
        if (first.empty() || first.front() == ';') return;
        const std::optional<Address> address = addressOf(first);
        if (!address) return problem("not an address: " + shortened(first));
        const std::string keyword = nameKey(nextWord(rest));
        if (keyword == "comment") return comment(*address, trimmed(rest));
        rest = rest.substr(0, rest.find(';'));
        if (keyword == "name") return name(*address, rest);
        if (keyword == "equ") return equate(*address, rest);
        for (const RangeWord& w : kRangeWords)
            if (keyword == w.word) return range(*address, w, rest);
        problem(keyword.empty() ? "an entry is missing after the address" : "unknown entry: " + shortened(keyword));
    }

    void finish() {
        std::stable_sort(out_.ranges.begin(), out_.ranges.end(),
                         [](const UserRange& a, const UserRange& b) { return a.start < b.start; });
        std::vector<UserRange> kept;
        for (const UserRange& r : out_.ranges) {
            // An open range (code, a string without a count) takes at least
            // its first byte: two ranges never start at one address.
            if (!kept.empty() && kept.back().start + std::max<Address>(rangeBytes(kept.back()), 1) > r.start) {
                out_.problems.push_back({r.line, "the range overlaps the one on line " + std::to_string(kept.back().line)});
                continue;
            }
            kept.push_back(r);
        }
        out_.ranges = std::move(kept);
        byLine(out_.problems);
    }

private:
    void problem(std::string reason) { out_.problems.push_back({number_, std::move(reason)}); }

    std::optional<std::string> onlyName(std::string_view rest) {
        const std::string_view word = nextWord(rest);
        if (!trimmed(rest).empty()) {
            problem("one name only: " + shortened(trimmed(rest)));
            return std::nullopt;
        }
        if (const std::string why = symbolNameProblem(word); !why.empty()) {
            problem(why);
            return std::nullopt;
        }
        if (!used_.insert(nameKey(word)).second) {
            problem("the name " + std::string(word) + " is already given");
            return std::nullopt;
        }
        return std::string(word);
    }

    void name(Address a, std::string_view rest) {
        if (out_.names.contains(a)) return problem("the address already has a name: " + out_.names[a].text);
        if (auto n = onlyName(rest)) out_.names[a] = {*n, number_};
    }

    void equate(Address a, std::string_view rest) {
        if (a > 0xFFFF) return problem("an equate's value has at most four digits");
        const auto value = static_cast<std::uint16_t>(a);
        if (out_.equates.contains(value)) return problem("the value already has a name: " + out_.equates[value].text);
        if (auto n = onlyName(rest)) out_.equates[value] = {*n, number_};
    }

    void comment(Address a, std::string_view text) {
        if (text.empty()) return problem("the comment is empty");
        out_.comments[a].push_back({std::string(text), number_});
    }

    void range(Address a, const RangeWord& w, std::string_view rest) {
        const std::string_view countWord = nextWord(rest);
        UserRange r{a, w.kind, 0, number_};
        if (w.kind == RangeKind::Sprite) {
            const auto width = spriteWidth(rest);
            if (!width) return;
            r.width = *width;
        }
        if (!trimmed(rest).empty()) return problem("more than a count: " + shortened(trimmed(rest)));
        if (!countWord.empty()) {
            if (w.kind == RangeKind::Code) return problem("code takes no count");
            const auto count = countOf(countWord);
            if (!count) return problem("not a count from 1 to 999999: " + shortened(countWord));
            r.count = *count;
        } else if (w.needsCount) {
            return problem(std::string(w.word) + " needs a count");
        }
        out_.ranges.push_back(r);
    }

    // The width after a sprite's count, taken off the rest of the line; the
    // first of the widths when none is given.
    std::optional<std::uint32_t> spriteWidth(std::string_view& rest) {
        const std::string_view word = nextWord(rest);
        if (word.empty()) return kPictureWidths.front();
        const auto width = countOf(word);
        if (!width || std::find(kPictureWidths.begin(), kPictureWidths.end(), *width) == kPictureWidths.end()) {
            std::string widths;
            for (const std::uint32_t w : kPictureWidths) widths += (widths.empty() ? "" : ", ") + std::to_string(w);
            problem("a sprite's width is one of " + widths + " pixels: " + shortened(word));
            return std::nullopt;
        }
        return width;
    }

    UserSymbols& out_;
    int number_ = 0;
    std::set<std::string> used_;  // names, as assemblers compare them
};

}  // namespace

std::string nameKey(std::string_view name) { return lowerCase(name); }

UserSymbols parseUserSymbols(std::string_view text) {
    UserSymbols out;
    Reader reader(out);
    // Editors on other systems may begin the file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Blank lines count too, so the numbers are the ones an editor shows.
    int number = 0;
    for (std::string_view line : splitLines(text)) reader.line(++number, line);
    reader.finish();
    return out;
}

namespace {

std::string addressRange(Address origin, std::size_t size) {
    return addressText(origin) + "-" + addressText(origin + static_cast<Address>(size));
}

}  // namespace

void fitUserSymbols(UserSymbols& s, Address origin, std::size_t size, const EquateTable* equates) {
    const auto inside = [&](Address a) { return a >= origin && a - origin <= static_cast<Address>(size); };
    const auto outside = [&](int line, Address a) {
        s.problems.push_back({line, addressText(a) + " is outside the program (" + addressRange(origin, size) + ")"});
    };
    for (auto it = s.names.begin(); it != s.names.end();) {
        if (inside(it->first)) {
            ++it;
            continue;
        }
        // A name for an address the program does not hold is an equate,
        // when an equate can hold it.
        if (it->first > 0xFFFF)
            outside(it->second.line, it->first);
        else if (const auto value = static_cast<std::uint16_t>(it->first); s.equates.contains(value))
            s.problems.push_back({it->second.line, "the value already has a name: " + s.equates[value].text});
        else
            s.equates.emplace(value, it->second);
        it = s.names.erase(it);
    }
    for (auto it = s.comments.begin(); it != s.comments.end();) {
        if (inside(it->first)) {
            ++it;
            continue;
        }
        outside(it->second.front().line, it->first);
        it = s.comments.erase(it);
    }
    std::erase_if(s.ranges, [&](const UserRange& r) {
        if (!inside(r.start) || r.start - origin >= static_cast<Address>(size)) {
            outside(r.line, r.start);
            return true;
        }
        const bool ofWords = r.kind == RangeKind::Words || r.kind == RangeKind::Pointers;
        if (!ofWords || r.start - origin + 2 <= static_cast<Address>(size)) return false;
        s.problems.push_back({r.line, addressText(r.start) + " is the program's last byte: a word needs two"});
        return true;
    });
    if (equates && !equates->isMissing()) {
        const auto clash = [&](const UserText& name, Address value) {
            if (!includeNamesElsewhere(*equates, name.text, value)) return;
            s.problems.push_back(
                {name.line, "the include file gives " + name.text + " to another address: it is not used there"});
        };
        for (const auto& [a, name] : s.names) clash(name, a);
        for (const auto& [value, name] : s.equates) clash(name, value);
    }
    byLine(s.problems);
}

bool includeNamesElsewhere(const EquateTable& equates, std::string_view name, Address value) {
    const Equate* same = value <= 0xFFFF ? equates.find(static_cast<std::uint16_t>(value)) : nullptr;
    return equates.names(name) && !(same && nameKey(same->name) == nameKey(name));
}

bool isFoundLine(std::string_view line) {
    if (!line.ends_with(kFoundMarker)) return false;
    line.remove_suffix(kFoundMarker.size());
    if (!line.ends_with(' ')) return false;
    line.remove_suffix(1);
    // The address as Kestrel writes it: four digits or more, upper case, no
    // zero in front of a fifth.
    const std::string_view address = line.substr(0, line.find(' '));
    const auto upperDigit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    if (address.size() < 4 || address.size() > 8 || !std::all_of(address.begin(), address.end(), upperDigit) ||
        (address.size() > 4 && address.front() == '0'))
        return false;
    const std::string_view entry = line.substr(std::min(address.size() + 1, line.size()));
    // A number as Kestrel writes it after the entry's words.
    const auto numbered = [&](std::string_view words) {
        if (!entry.starts_with(words)) return false;
        const std::string_view digits = entry.substr(words.size());
        return !digits.empty() && (digits.front() != '0' || digits.size() == 1) &&
               std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return numbered("name Label") || numbered("name Str") || numbered("bytes ") || numbered("string ") ||
           numbered("pointers ");
}

std::vector<std::string_view> userLinesOf(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::string_view line : splitLines(text))
        if (!isFoundLine(line)) out.push_back(line);
    return out;
}

}  // namespace kestrel
