#include "state/address_list.h"

namespace kestrel {

namespace {
bool fourNoBlank(const std::string& s) {
    return s.size() == 4 && s.find(' ') == std::string::npos;
}
}  // namespace

void AddressList::clear() {
    text_.clear();
    entries_.clear();
    uniform_ = true;
}

void AddressList::append(const std::string& address) {
    text_ += ' ';
    text_ += address;
    if (fourNoBlank(address))
        entries_.insert(address);
    else
        uniform_ = false;
}

bool AddressList::contains(const std::string& needle) const {
    if (needle.empty()) return false;
    // In a list of blank-separated 4-character entries, a 4-character needle
    // without blanks can only occur as a whole entry.
    if (uniform_ && fourNoBlank(needle)) return entries_.count(needle) != 0;
    return text_.find(needle) != std::string::npos;
}

}  // namespace kestrel
