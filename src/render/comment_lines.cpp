/*
 * Lays comment items out on lines up to kCommentWidth. Continuation lines copy lead up to its ';'
 * and pad with blanks, so items line up under the first.
 */
#include "render/comment_lines.h"

namespace kestrel {

std::vector<std::string> packedComment(std::string_view lead, std::span<const CommentItem> items) {
    // With no ';' in lead, npos + 1 wraps to 0 and the continuation is all blanks. For " ; Ports:
    // " it is " ;" and eight blanks.
    const std::size_t mark = lead.find(';') + 1;
    std::string continued = std::string(lead.substr(0, mark)) + std::string(lead.size() - mark, ' ');
    std::vector<std::string> lines;
    std::string line(lead);
    bool empty = true;
    for (const CommentItem& item : items) {
        if (!empty) {
            line += item.mark;
            // The +1 counts the blank; an item wider than the limit still goes alone on a fresh
            // line.
            if (line.size() + 1 + item.text.size() > kCommentWidth) {
                lines.push_back(std::move(line));
                line = continued;
            } else {
                line += ' ';
            }
        }
        line += item.text;
        empty = false;
    }
    lines.push_back(std::move(line));
    return lines;
}

}  // namespace kestrel
