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

// Whether text holds word, a word in lower case, in any case.
inline bool holdsIgnoringCase(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(),
                       [](char x, char y) { return asciiLower(x) == y; }) != text.end();
}

inline std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

}  // namespace kestrel
