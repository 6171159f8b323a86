/*
 * Walks a finished listing once, counting the system calls, RAM addresses and ports the program
 * uses outside itself, and records what decided how each byte is written. summarizeProgram hands a
 * Summarizer each line together with the line after it. The Summarizer keeps calls and RAM areas
 * in two UseCounters and ports in an array indexed by port number. finish then sorts these into a
 * ProgramSummary.
 */
#include "disasm/program_summary.h"

#include <algorithm>
#include <unordered_map>

#include "disasm/equate_table.h"

namespace kestrel {

namespace {

// Counts uses by address, first use first.
class UseCounter {
public:
    void add(Address address, std::optional<NameRef> name) {
        // try_emplace stores the index the address would get, so a new address is appended in
        // first-use order; a repeat only raises the count and takes a name when no earlier use had
        // one.
        const auto [it, added] = index_.try_emplace(address, uses_.size());
        if (added) return uses_.push_back({address, name, 1});
        AddressUse& use = uses_[it->second];
        ++use.count;
        if (!use.name) use.name = name;
    }
    std::vector<AddressUse> take() { return std::move(uses_); }

private:
    std::vector<AddressUse> uses_;
    std::unordered_map<Address, std::size_t> index_;
};

class Summarizer {
public:
    explicit Summarizer(const Listing& listing) : listing_(listing), end_(listing.origin + static_cast<Address>(listing.bytes.size())) {}

    void line(const Line& line, const Line* next) {
        if (const auto* word = std::get_if<SystemCallLine>(&line)) return calls_.add(word->word, word->name);
        const auto* l = std::get_if<InstructionLine>(&line);
        if (!l) return;
        const Instruction& insn = l->instruction;
        const InstructionRow& row = *insn.row;
        // Only an equate's name is kept here; any other kind of name on the line counts as no
        // name.
        const std::optional<NameRef> equate = l->name && l->name->of == NameRef::Of::Equate ? l->name : std::nullopt;
        if (row.role == OperandRole::Port && insn.byte) {
            PortUse& port = ports_[*insn.byte];
            ++port.count;
            if (equate) port.name = equate;
        }
        // Restarts are left out. A destination outside the program counts as a call only below
        // kLowestRam or when an equate names it. The return keeps a jump's or call's word from
        // also counting as RAM.
        if (const auto to = insn.destination(); to && row.flow != Flow::Restart) {
            // A system call's instruction is counted by the routine's word after it.
            const bool callWord = next && std::holds_alternative<SystemCallLine>(*next);
            if (!callWord && outside(*to) && (*to < kLowestRam || equate)) calls_.add(*to, equate);
            return;
        }
        // Only words outside the program and at or above kLowestRam can be RAM uses.
        if (!insn.word || !outside(*insn.word) || *insn.word < kLowestRam) return;
        const bool memory = row.role == OperandRole::Load || row.role == OperandRole::Store;
        if (!memory && !(row.role == OperandRole::Immediate && equate)) return;
        // An area's address counts for the area, by its start's name.
        if (!equate) return ram_.add(*insn.word, std::nullopt);
        NameRef start = *equate;
        start.offset = 0;
        ram_.add(*insn.word - equate->offset, start);
    }

    ProgramSummary finish(const ProgramKind& kind) {
        ProgramSummary s{kind, listing_.origin, end_, std::nullopt, calls_.take(), ram_.take(), {}, decided()};
        // stable_sort keeps calls used equally often in the order they were first used.
        std::stable_sort(s.systemCalls.begin(), s.systemCalls.end(),
                         [](const AddressUse& a, const AddressUse& b) { return a.count > b.count; });
        std::sort(s.ramAreas.begin(), s.ramAreas.end(),
                  [](const AddressUse& a, const AddressUse& b) { return a.address < b.address; });
        for (std::size_t port = 0; port < ports_.size(); ++port)
            if (ports_[port].count > 0) s.ports.push_back({static_cast<std::uint8_t>(port), ports_[port].name, ports_[port].count});
        if (listing_.traced) s.entries = listing_.traced->entries;
        // Entry points are sorted and duplicates dropped, so each start appears once.
        if (s.entries) {
            std::sort(s.entries->begin(), s.entries->end());
            s.entries->erase(std::unique(s.entries->begin(), s.entries->end()), s.entries->end());
        }
        return s;
    }

private:
    bool outside(Address a) const { return a < listing_.origin || a >= end_; }

    // Each byte's source, the first that applies, gathered in runs.
    std::array<DecidedBytes, kByteSources> decided() const {
        // Each byte starts as DataRules, the last ByteSource. std::min in mark keeps the earliest
        // enum value, so a header beats the symbol file, which beats the trace, whatever order the
        // marks come in.
        std::vector<ByteSource> source(listing_.bytes.size(), ByteSource::DataRules);
        const auto mark = [&](Address first, Address end, ByteSource by) {
            // Ranges are clipped to the program, so a range partly outside it marks only the bytes
            // inside.
            for (Address a = std::max(first, listing_.origin); a < std::min(end, end_); ++a) {
                ByteSource& s = source[static_cast<std::size_t>(a - listing_.origin)];
                s = std::min(s, by);
            }
        };
        if (listing_.traced)
            for (const ByteRange& r : listing_.traced->reached) mark(r.first, r.end, ByteSource::Trace);
        for (const Line& line : listing_.lines) {
            const bool header = std::holds_alternative<HeaderLine>(line);
            const auto* data = std::get_if<DataLine>(&line);
            const auto* words = std::get_if<JumpTableLine>(&line);
            // Header lines and the user's data or jump-table lines are marked; every other line
            // leaves its bytes to the trace or the data rules.
            if (!header && !(data && data->fromUser) && !(words && words->fromUser)) continue;
            const Address at = *lineAddress(line);
            mark(at, at + lineLength(line), header ? ByteSource::ShellHeader : ByteSource::SymbolFile);
        }
        std::array<DecidedBytes, kByteSources> out;
        // Each byte adds one to its source's count and its address to that source's runs.
        for (std::size_t i = 0; i < source.size(); ++i) {
            DecidedBytes& d = out[static_cast<std::size_t>(source[i])];
            const Address a = listing_.origin + static_cast<Address>(i);
            ++d.count;
            addToRuns(d.ranges, a);
        }
        return out;
    }

    const Listing& listing_;
    const Address end_;
    UseCounter calls_, ram_;
    std::array<PortUse, 256> ports_{};
};

}  // namespace

ProgramSummary summarizeProgram(const Listing& listing, const ProgramKind& kind) {
    Summarizer summary(listing);
    for (std::size_t i = 0; i < listing.lines.size(); ++i)
        summary.line(listing.lines[i], i + 1 < listing.lines.size() ? &listing.lines[i + 1] : nullptr);
    return summary.finish(kind);
}

}  // namespace kestrel
