// Sets and indexes of addresses: a slot for each address of the program, a
// hash table for the few outside it.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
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

// For each address, the first index given to it (the first label made
// there).
class FirstIndex {
public:
    FirstIndex(Address first, std::size_t count) : first_(first), slots_(count + 1) {}

    // Gives a the index unless it has one.
    void add(Address a, std::uint32_t index) {
        if (const auto place = placeOf(a)) {
            if (slots_[*place] == 0) slots_[*place] = index + 1;
        } else {
            outside_.emplace(a, index);
        }
    }
    std::optional<std::uint32_t> find(Address a) const {
        if (const auto place = placeOf(a))
            return slots_[*place] == 0 ? std::nullopt : std::optional(slots_[*place] - 1);
        const auto it = outside_.find(a);
        return it == outside_.end() ? std::nullopt : std::optional(it->second);
    }

private:
    // The address's place in slots_, or nothing outside the program.
    std::optional<std::size_t> placeOf(Address a) const {
        if (a < first_ || a - first_ >= static_cast<Address>(slots_.size())) return std::nullopt;
        return static_cast<std::size_t>(a - first_);
    }

    Address first_;
    std::vector<std::uint32_t> slots_;  // 1 + the index; 0: none
    std::unordered_map<Address, std::uint32_t> outside_;
};

}  // namespace kestrel
