// An address list: entries of a blank and a hexadecimal address, tested by
// plain substring. The text is what the stages see; an index of the entries'
// pieces makes the common tests fast on long lists.
#pragma once

#include <bitset>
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
    // Pieces of one to four upper-case hexadecimal digits, the usual ones,
    // as bits: a few kilobytes that stay in the cache, where a hash set of
    // texts would be looked up at random in memory for every instruction.
    static constexpr std::size_t kHexPieces = 16 + 256 + 4096 + 65536;
    static int hexPieceIndex(const std::string& text, std::size_t from, std::size_t length);

    std::string text_;
    std::bitset<kHexPieces> hexPieces_;
    std::unordered_set<std::string> pieces_;  // every other piece of every entry
    bool indexed_ = true;  // every entry is short and without blanks
};

}  // namespace kestrel
