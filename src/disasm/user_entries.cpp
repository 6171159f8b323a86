// The symbol file in the walk: the user's names and equates before any
// Kestrel finds, comments above their addresses, and ranges written as the
// user says whatever the walk found. A range is never cut by an
// instruction decoded before it; code ranges are followed like Trace Code's
// entry points.
#include <algorithm>

#include "disasm/decisions.h"

namespace kestrel {

namespace {

// Lines of a bytes range hold this many bytes.
constexpr std::uint32_t kUserBytesPerLine = 16;

}  // namespace

const std::string* Decisions::userNameAt(Address a) const {
    if (!in_.user) return nullptr;
    const auto it = in_.user->names.find(a);
    return it == in_.user->names.end() ? nullptr : &it->second.text;
}

const std::string* Decisions::userEquateFor(std::uint16_t value) const {
    if (!in_.user) return nullptr;
    const auto it = in_.user->equates.find(value);
    return it == in_.user->equates.end() ? nullptr : &it->second.text;
}

// A name or a comment starts a new data line at its address.
bool Decisions::userMarks(Address a) const {
    return in_.user && (in_.user->names.contains(a) || in_.user->comments.contains(a));
}

// The starts of the code ranges and, with Trace Code, the addresses the
// pointers of pointer ranges hold.
std::vector<Address> Decisions::userCodeEntries() const {
    std::vector<Address> entries;
    if (!in_.user) return entries;
    for (const UserRange& r : in_.user->ranges) {
        if (r.kind == RangeKind::Code) entries.push_back(r.start);
        if (r.kind != RangeKind::Pointers || !opt_.traceCode) continue;
        for (std::uint32_t i = 0; i < r.count; ++i) {
            const Address at = r.start + 2 * Address{i};
            if (at < in_.origin || at + 2 > end_) break;
            const Address target = wordOf(bytes_.subspan(static_cast<std::size_t>(at - in_.origin)));
            if (target >= in_.origin && target < end_) entries.push_back(target);
        }
    }
    return entries;
}

// The first of the user's ranges that starts after pc_.
std::vector<UserRange>::const_iterator Decisions::nextUserRange() const {
    const auto& ranges = in_.user->ranges;
    return std::upper_bound(ranges.begin(), ranges.end(), pc_,
                            [](Address a, const UserRange& r) { return a < r.start; });
}

bool Decisions::crossesUserRange(const Instruction& insn) const {
    if (!in_.user) return false;
    const auto next = nextUserRange();
    return next != in_.user->ranges.end() && next->start < pc_ + insn.length;
}

// At an address inside one of the user's data ranges, the whole rest of the
// range is written. A range ends at the next one and at the end of the
// program.
bool Decisions::userRangeStep() {
    if (!in_.user) return false;
    const auto next = nextUserRange();
    if (next == in_.user->ranges.begin()) return false;
    const UserRange& range = *std::prev(next);
    if (range.kind == RangeKind::Code) return false;
    const Address limit = std::min(next == in_.user->ranges.end() ? end_ : next->start, end_);
    std::uint32_t printables = 0;
    const Address end = range.kind == RangeKind::String ? userStringEnd(range, limit, printables)
                                                        : std::min(range.start + rangeBytes(range), limit);
    if (end <= pc_) return false;  // an empty string: the usual rules
    // A run of data goes on after the range, as code does.
    if (lineOpen_) closeDataLine();
    dataItems_ = 0;
    if (range.kind == RangeKind::Words || range.kind == RangeKind::Pointers)
        userWords(end, range.kind == RangeKind::Pointers);
    else if (range.kind == RangeKind::Sprite)
        inBinary(byteLines(end, 0, range.width / 8, true));
    else
        byteLines(end, printables, kUserBytesPerLine, true);
    return true;
}

// Where a string range ends and how many printable bytes the rest of it
// opens with: a string of a count ends after that many bytes, one without
// after the printable bytes from its start and the zero after them.
Address Decisions::userStringEnd(const UserRange& range, Address limit, std::uint32_t& printables) const {
    Address last = range.count > 0 ? std::min(range.start + rangeBytes(range), limit) : limit;
    const auto byteAt = [&](Address a) { return bytes_[static_cast<std::size_t>(a - in_.origin)]; };
    if (range.count == 0) {
        Address after = range.start;
        while (after < last && printable(byteAt(after))) ++after;
        last = after < last && byteAt(after) == 0 ? after + 1 : after;
    }
    printables = 0;
    while (pc_ + printables < last && printable(bytes_[pos_ + printables])) ++printables;
    return last;
}

// A word a line; a pointer is named like a jump's target. A byte left over
// is written as a number.
void Decisions::userWords(Address end, bool pointers) {
    while (end - pc_ >= 2) {
        const std::uint16_t word = wordOf(rest());
        std::optional<NameRef> name;
        if (pointers) {
            name = equateFor(word);
            if (!name) name = targetName(word, false, true, false);
        }
        map_.pieces.emplace_back(JumpTableLine{pc_, word, name, true});
        pc_ += 2;
        pos_ += 2;
    }
    if (pc_ < end) byteLines(end, 0, kUserBytesPerLine, true);
}

// Every name of the user's for an address of the program is defined, even
// where nothing refers to it; the comments go with the listing.
void Decisions::userLabelsAndComments() {
    if (!in_.user) return;
    for (const auto& [address, name] : in_.user->names)
        if (!isLabelled(address)) addLabel(address, LabelKind::Label);
    for (const auto& [address, comments] : in_.user->comments)
        for (const UserText& comment : comments) map_.comments[address].push_back(comment.text);
}

}  // namespace kestrel
