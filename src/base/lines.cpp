#include "base/lines.h"

#include <algorithm>
#include <cstring>

namespace kestrel {

namespace {

// The position of c in text from start on, or the text's size.
std::size_t findFrom(std::string_view text, char c, std::size_t start) {
    if (start >= text.size()) return text.size();  // memchr takes no null pointer, even for no bytes
    const void* at = std::memchr(text.data() + start, c, text.size() - start);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : text.size();
}

}  // namespace

// memchr finds the line ends. The next CR and the next LF are each kept
// until a line passes them, so a text of one kind of line end looks for
// the other kind once, and every text is read once.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0, carriageReturn = findFrom(text, '\r', 0), lineFeed = findFrom(text, '\n', 0);
    while (start < text.size()) {
        if (carriageReturn < start) carriageReturn = findFrom(text, '\r', start);
        if (lineFeed < start) lineFeed = findFrom(text, '\n', start);
        const std::size_t end = std::min(carriageReturn, lineFeed);
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (end == carriageReturn && start == lineFeed) ++start;  // CR LF
    }
    return lines;
}

std::vector<EndedLine> endedLines(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    std::vector<EndedLine> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const char* from = lines[i].data() + lines[i].size();
        const char* to = i + 1 < lines.size() ? lines[i + 1].data() : text.data() + text.size();
        out.push_back({lines[i], {from, static_cast<std::size_t>(to - from)}});
    }
    return out;
}

std::string_view lineEndOf(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

std::string shortened(std::string_view text, std::size_t most) {
    if (text.size() <= most) return std::string(text);
    return std::string(text.substr(0, most)) + "...";
}

}  // namespace kestrel
