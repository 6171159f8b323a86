// A set of addresses: a bit for each address of the program, a hash set
// for the few outside it.
#pragma once

#include <unordered_set>
#include <vector>

#include "base/address.h"

namespace kestrel {

class AddressSet {
public:
    // The program's addresses run from first to first + count.
    AddressSet(Address first, std::size_t count) : first_(first), bits_(count + 1) {}

    void add(Address a) {
        if (inside(a))
            bits_[static_cast<std::size_t>(a - first_)] = true;
        else
            outside_.insert(a);
        empty_ = false;
    }
    bool contains(Address a) const {
        return inside(a) ? bits_[static_cast<std::size_t>(a - first_)] : outside_.count(a) != 0;
    }
    bool empty() const { return empty_; }
    void clear() {
        bits_.assign(bits_.size(), false);
        outside_.clear();
        empty_ = true;
    }

private:
    bool inside(Address a) const { return a >= first_ && a - first_ < static_cast<Address>(bits_.size()); }

    Address first_;
    std::vector<bool> bits_;
    std::unordered_set<Address> outside_;
    bool empty_ = true;
};

}  // namespace kestrel
