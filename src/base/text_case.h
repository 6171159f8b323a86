// Names compared as assemblers and file systems of the calculators' world
// compare them: ASCII letters in either case alike.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace kestrel {

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Whether text holds word, a word in lower case, in any case. Only the
// places where the word's first letter stands are compared further: a
// table's every name is looked at.
inline bool holdsIgnoringCase(std::string_view text, std::string_view word) {
    if (word.empty()) return true;
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
        if (asciiLower(text[i]) == word[0] &&
            std::equal(word.begin() + 1, word.end(), text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                       [](char y, char x) { return asciiLower(x) == y; }))
            return true;
    return false;
}

inline std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

}  // namespace kestrel
