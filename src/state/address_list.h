// An address list: entries of a blank and a hexadecimal address, tested by
// plain substring. The text is what the stages see; the entry set only makes
// the common test (one 4-digit address) fast on long lists.
#pragma once

#include <string>
#include <unordered_set>

namespace kestrel {

class AddressList {
public:
    void clear();
    void append(const std::string& address);  // adds a blank and the address
    // Plain substring test of the list's text. An empty needle never counts:
    // an instruction without an operand has no address to look for.
    bool contains(const std::string& needle) const;
    bool empty() const { return text_.empty(); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    std::unordered_set<std::string> entries_;
    bool uniform_ = true;  // every entry is four characters without blanks
};

}  // namespace kestrel
