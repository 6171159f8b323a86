// Comment lines made of items, as many on a line as fit.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// An item, and the mark that parts it from the one before: ',' or ';'.
struct CommentItem {
    char mark = ',';
    std::string text;
};

inline constexpr std::size_t kCommentWidth = 100;

// The items on lines that start with lead (" ; Ports: ") and, after the
// first, with its comment mark and blanks as wide, so that the items line
// up. A line takes items while it stays within kCommentWidth characters, and
// at least one; an item's mark ends the line before it.
std::vector<std::string> packedComment(std::string_view lead, std::span<const CommentItem> items);

}  // namespace kestrel
