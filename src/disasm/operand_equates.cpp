// The include file's and the user's names for operands, each defined once
// by the finished files.
#include <limits>

#include "disasm/decisions.h"
#include "link/flash_application.h"

namespace kestrel {

namespace {

// Include files name values of up to 24 bits (the TI-84 Plus CE's
// addresses); the user's equates 16-bit ones.
bool fitsEquate(Address value) { return value >= 0 && value <= 0xFFFFFF; }
bool fitsUserEquate(Address value) { return value <= std::numeric_limits<std::uint16_t>::max(); }

}  // namespace

// The include file, when the run has one; a missing one is said once.
const EquateTable* Decisions::equates() {
    if (!in_.equates) return nullptr;
    if (in_.equates->isMissing()) {
        report_.equatesMissing(in_.equates->missingFile());
        return nullptr;
    }
    return in_.equates;
}

std::optional<NameRef> Decisions::equateFor(Address value) {
    if (!fitsEquate(value)) return std::nullopt;
    const auto key = static_cast<std::uint32_t>(value);
    if (const auto it = equateIndex_.find(key); it != equateIndex_.end()) return NameRef::equate(it->second);
    // The user's equates come before the include file's.
    std::optional<NameRef> name;
    if (const std::string* mine = fitsUserEquate(key) ? userEquateFor(static_cast<std::uint16_t>(key)) : nullptr)
        name = useEquate(*mine, key);
    else if (const EquateTable* table = equates())
        if (const Equate* equate = table->find(key)) name = useIncludeName(equate->name, key);
    if (name) equateIndex_.emplace(key, name->index);
    return name;
}

// A Flash application's page is mapped at 4000h-7FFFh, where the include
// file names the system's routines of another page: an operand there is
// the application's own address, a label or a number.
bool Decisions::inOwnPage(Address value) const {
    return in_.image.kind.flashPage && value >= kFlashPageStart &&
           value < kFlashPageStart + static_cast<Address>(kFlashPageSize);
}

// An address inside a system RAM area is named from the area's start. The
// program's own addresses are not: they get labels. A user's equate starts
// an area too, up to the next name, the user's or the include file's, and
// comes first; the start of an area is named as any value is, so a user's
// name for it wins.
std::optional<NameRef> Decisions::areaName(Address value) {
    if (!fitsEquate(value) || (value >= in_.origin && value <= end_)) return std::nullopt;
    const auto key = static_cast<std::uint32_t>(value);
    const EquateTable* table = equates();
    std::optional<std::uint32_t> start;
    if (const auto mine = fitsUserEquate(key) ? userAreaStart(static_cast<std::uint16_t>(key), table) : std::nullopt) {
        start = *mine;
    } else if (table) {
        if (const auto area = table->area(key)) start = area->start->value;
    }
    if (!start) return std::nullopt;
    auto name = equateFor(*start);
    if (name) name->offset = static_cast<std::uint16_t>(key - *start);
    return name;
}

// The user's equate whose area holds value: the nearest at or below it,
// with no include file's name between them, at most kLargestArea bytes.
std::optional<std::uint16_t> Decisions::userAreaStart(std::uint16_t value, const EquateTable* table) const {
    if (!in_.user || in_.user->equates.empty()) return std::nullopt;
    const auto& mine = in_.user->equates;
    const auto next = mine.upper_bound(value);
    if (next == mine.begin()) return std::nullopt;
    const std::uint16_t start = std::prev(next)->first;
    if (start < kLowestRam || value - start >= kLargestArea) return std::nullopt;
    if (table) {
        const Equate* below = table->nameBelow(value);
        if (below && below->value > start) return std::nullopt;
    }
    return start;
}

// bit, set and res n,(iy+d): iy points at the system flags, so d names a
// flag byte and n one of its bits.
std::optional<FlagNames> Decisions::flagNames(const Instruction& insn) {
    const int bit = insn.row->bit;
    const bool onIy = insn.row->index == IndexRegister::Iy;
    if (!onIy || bit < 0 || static_cast<std::int8_t>(*insn.displacement) < 0) return std::nullopt;
    const EquateTable* table = equates();
    if (!table) return std::nullopt;
    const FlagByte* flag = table->flagByte(*insn.displacement, bit);
    if (!flag) return std::nullopt;
    const auto byte = useIncludeName(flag->name, flag->offset);
    if (!byte) return std::nullopt;
    FlagNames names{*byte, std::nullopt};
    if (!flag->bits[bit].empty()) names.bit = useIncludeName(flag->bits[bit], static_cast<std::uint16_t>(bit));
    return names;
}

// A name the finished files define, each once: a name already defined with
// another value is not used again.
std::optional<NameRef> Decisions::useEquate(const std::string& name, std::uint32_t value) {
    auto& used = map_.symbols.equates;
    const auto [it, added] = equateByName_.try_emplace(name, used.size());
    if (added)
        used.push_back({name, value});
    else if (used[it->second].value != value)
        return std::nullopt;
    return NameRef::equate(it->second);
}

// An include file's name, unless the user gave it to something else.
std::optional<NameRef> Decisions::useIncludeName(const std::string& name, std::uint32_t value) {
    if (!userNames_.empty() && userTook(nameKey(name))) return std::nullopt;
    return useEquate(name, value);
}

// A byte operand named by what it is: a port, or a key the program
// compares a with after reading the keyboard.
std::optional<NameRef> Decisions::valueNameFor(const Instruction& insn) {
    const auto kind = insn.row->role == OperandRole::Port ? std::optional(ValueKind::Port) : keys_.compared(insn);
    if (!kind) return std::nullopt;
    const EquateTable* table = equates();
    const ValueName* name = table ? table->valueName(*kind, *insn.byte) : nullptr;
    if (!name) return std::nullopt;
    return useIncludeName(name->name, name->value);
}

// A call of a system routine: one that reads the keyboard leaves a key in a.
void Decisions::noteRoutine(Address address) {
    if (!fitsEquate(address) || !in_.equates || in_.equates->isMissing()) return;
    if (const Equate* routine = in_.equates->find(static_cast<std::uint32_t>(address))) keys_.called(routine->name);
}

}  // namespace kestrel
