#include "state/address_list.h"

namespace kestrel {

namespace {
constexpr std::size_t kIndexedLength = 8;
}

int AddressList::hexPieceIndex(const std::string& text, std::size_t from, std::size_t length) {
    if (length > 4) return -1;
    int value = 0;
    for (std::size_t i = from; i < from + length; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            value = value * 16 + (c - '0');
        else if (c >= 'A' && c <= 'F')
            value = value * 16 + (c - 'A' + 10);
        else
            return -1;
    }
    static constexpr int kFirstOfLength[] = {0, 0, 16, 16 + 256, 16 + 256 + 4096};
    return kFirstOfLength[length] + value;
}

void AddressList::clear() {
    text_.clear();
    hexPieces_.reset();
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
        for (std::size_t len = 1; from + len <= address.size(); ++len) {
            if (const int bit = hexPieceIndex(address, from, len); bit >= 0)
                hexPieces_.set(static_cast<std::size_t>(bit));
            else
                pieces_.insert(address.substr(from, len));
        }
}

bool AddressList::contains(const std::string& needle) const {
    if (needle.empty()) return false;
    // Entries are separated by blanks and hold none, so a needle without
    // blanks can only occur inside one entry.
    if (indexed_ && needle.size() <= kIndexedLength && needle.find(' ') == std::string::npos) {
        if (const int bit = hexPieceIndex(needle, 0, needle.size()); bit >= 0)
            return hexPieces_.test(static_cast<std::size_t>(bit));
        return pieces_.count(needle) != 0;
    }
    return text_.find(needle) != std::string::npos;
}

}  // namespace kestrel
