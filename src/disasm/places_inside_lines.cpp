// Places inside a line: a store into an instruction's operand (ld
// (Label12+1),sp), a jump past an instruction's first byte. Such a place
// is named from the line's label, which the line gets when it has none, so
// that the source still points there after an edit moves the line.
#include <algorithm>

#include "disasm/decisions.h"

namespace kestrel {

namespace {

struct Span {
    Address start;
    Address length;
};

// The pieces that hold bytes, by address.
std::vector<Span> spansOf(const std::vector<Piece>& pieces) {
    std::vector<Span> spans;
    for (const Piece& piece : pieces) {
        const Address length = std::visit(LineLength{}, piece);
        if (length > 0) spans.push_back({*std::visit(LineAddress{}, piece), length});
    }
    std::stable_sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.start < y.start; });
    return spans;
}

// The line whose bytes hold a after their first, or nothing.
std::optional<Span> spanInside(const std::vector<Span>& spans, Address a) {
    const auto next = std::upper_bound(spans.begin(), spans.end(), a, [](Address v, const Span& s) { return v < s.start; });
    if (next == spans.begin()) return std::nullopt;
    const Span& span = *std::prev(next);
    if (a == span.start || a >= span.start + span.length) return std::nullopt;
    return span;
}

}  // namespace

void Decisions::placeLabelsInsideLines() {
    const std::vector<Span> spans = spansOf(map_.pieces);
    auto& labels = map_.symbols.labels;
    bool any = false;
    for (std::size_t i = 0, made = labels.size(); i < made; ++i) {
        const auto span = spanInside(spans, labels[i].address);
        if (!span) continue;
        const auto first = firstLabelAt_.find(span->start);
        NameRef host = first ? NameRef::label(*first) : addLabel(span->start, LabelKind::Label);
        host.offset = static_cast<std::uint16_t>(labels[i].address - span->start);
        labels[i].within = host;
        any = true;
    }
    if (!any) return;
    // A found label inside a line is written as its line's label and the
    // distance; a user's name stays, defined from the line's label.
    for (Piece& piece : map_.pieces)
        std::visit(
            [&](auto& l) {
                if constexpr (requires { l.name; })
                    if (l.name && l.name->of == NameRef::Of::Label) {
                        const Label& label = labels[l.name->index];
                        if (label.within && label.userName.empty()) l.name = label.within;
                    }
            },
            piece);
}

}  // namespace kestrel
