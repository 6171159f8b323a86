/*
 * Builds the comment lines of the listing's summary from a ProgramSummary: calculator, shell,
 * origin and size, entry points, include file, system calls, RAM areas, ports, and for each byte
 * source the bytes it decided. SummaryText collects the lines and formats addresses, names and
 * ranges with the symbol table and number style it holds by reference, so both must outlive it.
 * summaryLines fills it in a fixed order, then take() hands the lines over.
 */
#include "render/summary_text.h"

#include <algorithm>
#include <array>

#include "link/shells.h"
#include "render/comment_lines.h"
#include "render/line_text.h"

namespace kestrel {

namespace {

// The ranges a source decided listed before "and N more".
constexpr std::size_t kListedRanges = 24;

// By ByteSource.
constexpr std::array<std::string_view, kByteSources> kSourceLeads = {
    " ; Shell header:  ", " ; Symbol file:   ", " ; Trace reached: ", " ; Data rules:    "};

class SummaryText {
public:
    SummaryText(const SymbolTable& symbols, const NumberStyle& numbers) : symbols_(symbols), numbers_(numbers) {}

    void line(std::string_view lead, std::string text) { lines_.push_back(std::string(lead) + text); }
    void list(std::string_view lead, const std::vector<CommentItem>& items) {
        // An empty list still gets its lead, on one line ending in "none".
        if (items.empty()) return line(lead, "none");
        for (std::string& text : packedComment(lead, items)) lines_.push_back(std::move(text));
    }
    std::string address(Address a) const { return addressOperand(a, numbers_); }
    // The address's name, when one is made for it, then the address.
    std::string named(Address a, const std::optional<NameRef>& name) const {
        return name ? nameText(symbols_, *name, numbers_) : address(a);
    }
    // Labels inside a line are skipped; the first label at the address gives "09D95h (Label7)".
    std::string labelled(Address a) const {
        const auto label = std::find_if(symbols_.labels.begin(), symbols_.labels.end(),
                                        [&](const Label& l) { return l.address == a && !l.within; });
        return label == symbols_.labels.end() ? address(a) : address(a) + " (" + labelName(*label) + ")";
    }
    std::string range(const ByteRange& r) const {
        // The end is exclusive: {9D95h, 9D98h} gives "09D95h-09D97h", and a one-byte range gives
        // one address.
        return r.end - r.first == 1 ? address(r.first) : address(r.first) + "-" + address(r.end - 1);
    }
    std::vector<std::string> take() { return std::move(lines_); }

private:
    const SymbolTable& symbols_;
    const NumberStyle& numbers_;
    std::vector<std::string> lines_;
};

std::vector<CommentItem> uses(const std::vector<AddressUse>& all, const SummaryText& text) {
    std::vector<CommentItem> items;
    // Each address is written as its name when it has one, then the number of uses.
    for (const AddressUse& use : all) items.push_back({',', text.named(use.address, use.name) + " " + std::to_string(use.count)});
    return items;
}

std::string count(std::size_t n, std::string_view what) {
    // Plural unless n is 1: "1 byte", "0 bytes", "2 bytes".
    return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

}  // namespace

std::vector<std::string> summaryLines(const ProgramSummary& s, const SymbolTable& symbols, std::string_view includeName,
                                      const NumberStyle& numbers) {
    SummaryText text(symbols, numbers);
    text.line(" ; Calculator:    ", "TI-" + std::string(calculatorModel(s.kind.calculator).name));
    const Shell* shell = shellRow(s.kind.calculator, s.kind.shell);
    text.line(" ; Shell:         ", shell ? std::string(shell->status) : "none");
    // The size is end minus origin, as end is one past the last byte.
    text.line(" ; Origin:        ", text.address(s.origin) + ", " + count(static_cast<std::size_t>(s.end - s.origin), "byte"));
    // Without entry points nothing was traced.
    if (!s.entries) {
        text.line(" ; Entry points:  ", "not traced");
    } else {
        std::vector<CommentItem> entries;
        for (Address a : *s.entries) entries.push_back({',', text.labelled(a)});
        text.list(" ; Entry points:  ", entries);
    }
    text.line(" ; System names:  ", includeName.empty() ? "no include file" : std::string(includeName));
    std::size_t calls = 0;
    // Three routines used 2, 1 and 4 times give "7 calls of 3 routines".
    for (const AddressUse& use : s.systemCalls) calls += use.count;
    text.line(" ; System calls:  ", count(calls, "call") + " of " + count(s.systemCalls.size(), "routine"));
    // The blank lead puts the routine list under the count line.
    if (!s.systemCalls.empty()) text.list(" ;                ", uses(s.systemCalls, text));
    text.list(" ; RAM areas:     ", uses(s.ramAreas, text));
    std::vector<CommentItem> ports;
    for (const PortUse& p : s.ports) {
        const std::string port = p.name ? nameText(symbols, *p.name, numbers) : byteText(p.port, DataFormat::Hex, numbers);
        ports.push_back({',', port + " " + std::to_string(p.count)});
    }
    text.list(" ; Ports:         ", ports);
    for (std::size_t source = 0; source < kByteSources; ++source) {
        const DecidedBytes& d = s.decided[source];
        // Trace findings are left out when there was no trace; every other source is listed, even
        // at zero bytes.
        if (source == static_cast<std::size_t>(ByteSource::Trace) && !s.entries) continue;
        std::vector<CommentItem> items{{',', count(d.count, "byte")}};
        for (std::size_t i = 0; i < d.ranges.size() && i < kListedRanges; ++i)
            items.push_back({i == 0 ? ':' : ',', text.range(d.ranges[i])});
        // With 30 ranges, 24 are listed and "and 6 more" ends the list.
        if (d.ranges.size() > kListedRanges) items.push_back({',', "and " + std::to_string(d.ranges.size() - kListedRanges) + " more"});
        text.list(kSourceLeads[source], items);
    }
    return text.take();
}

}  // namespace kestrel
