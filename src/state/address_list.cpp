#include "state/address_list.h"

namespace kestrel {

namespace {
constexpr std::size_t kIndexedLength = 8;
}

void AddressList::clear() {
    text_.clear();
    pieces_.clear();
    indexed_ = true;
}

void AddressList::append(const std::string& address) {
    text_ += ' ';
    text_ += address;
    if (address.size() > kIndexedLength || address.find(' ') != std::string::npos) {
        indexed_ = false;
        return;
    }
    // Every piece of an entry, so that a needle (an address, or an 8-bit
    // operand's two digits) is found without reading the whole text.
    for (std::size_t from = 0; from < address.size(); ++from)
        for (std::size_t len = 1; from + len <= address.size(); ++len)
            pieces_.insert(address.substr(from, len));
}

bool AddressList::contains(const std::string& needle) const {
    if (needle.empty()) return false;
    // Entries are separated by blanks and hold none, so a needle without
    // blanks can only occur inside one entry.
    if (indexed_ && needle.size() <= kIndexedLength && needle.find(' ') == std::string::npos)
        return pieces_.count(needle) != 0;
    return text_.find(needle) != std::string::npos;
}

}  // namespace kestrel
