#include "render/document.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/hex.h"
#include "kestrel_version.h"
#include "render/line_text.h"
#include "render/numbers.h"

namespace kestrel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

const char* const kHeader[] = {
    ".NOLIST",
    "#define     equ             .equ",
    "#define     EQU             .equ",
    "#define     END             .end",
    ".LIST",
};

std::string timestampText(const Timestamp& stamp) {
    std::tm tm{};
    char buf[64];
    if (stamp.utc) {
        gmtime_r(&stamp.when, &tm);
        std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
        return buf;
    }
    localtime_r(&stamp.when, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm);
    std::string text = buf;
    if (text.size() >= 5) text.insert(text.size() - 2, ":");  // +0100 -> +01:00
    return text;
}

std::vector<std::string> trailer(const Listing& listing, const Timestamp& stamp) {
    std::vector<std::string> lines = {"",
                                      " ; Disassembled by Kestrel",
                                      " ; @ " + timestampText(stamp),
                                      " ; Kestrel v" KESTREL_SHORT_VERSION,
                                      " ; Total Opcodes: " + std::to_string(listing.instructionCount),
                                      " ; Total Data: " + std::to_string(listing.dataByteCount)};
    if (const auto& t = listing.traced)
        lines.push_back(" ; Traced Bytes: " + std::to_string(t->code) + " code, " + std::to_string(t->data) + " data, " +
                        std::to_string(t->unknown) + " unknown");
    lines.insert(lines.end(), {"", ".end", "end"});
    return lines;
}

class Writer {
public:
    explicit Writer(std::size_t lines) {
        // About the width of a listing line and of a source line.
        doc_.listing.reserve(lines * 40);
        doc_.source.reserve(lines * 28);
    }
    void both(const std::string& text) {
        listing(text);
        source(text);
    }
    void listing(const std::string& text) { (doc_.listing += text) += kLineEnd; }
    void source(const std::string& text) { (doc_.source += text) += kLineEnd; }
    void line(const Line& line, const Listing& listing, DataFormat format) {
        appendLineText(line, listing, format, doc_.listing, doc_.source);
        doc_.listing += kLineEnd;
        doc_.source += kLineEnd;
    }
    Document take() { return std::move(doc_); }

private:
    Document doc_;
};

// The labels at each line's address. Lines come in address order, so each
// lookup starts where the last ended.
class LabelsByAddress {
public:
    explicit LabelsByAddress(const SymbolTable& symbols) : labels_(labelsByAddress(symbols)) {}
    std::span<const Label* const> at(Address a) {
        if (next_ > 0 && labels_[next_ - 1]->address >= a) next_ = 0;  // an address before the last one
        while (next_ < labels_.size() && labels_[next_]->address < a) ++next_;
        std::size_t end = next_;
        while (end < labels_.size() && labels_[end]->address == a) ++end;
        return std::span(labels_).subspan(next_, end - next_);
    }

private:
    std::vector<const Label*> labels_;
    std::size_t next_ = 0;  // the first label not before the last address asked for
};

// Labels whose address begins no line and lies in none (outside the
// program) are defined as equates, so that the source still assembles.
// A label's name stands for one address, so a label is placed when a line
// begins at its address.
void undefinedLabels(const Listing& listing, Writer& out) {
    std::vector<Address> starts;
    starts.reserve(listing.lines.size());
    for (const Line& line : listing.lines)
        if (const auto a = lineAddress(line)) starts.push_back(*a);
    if (!std::is_sorted(starts.begin(), starts.end())) std::sort(starts.begin(), starts.end());
    std::unordered_set<std::string> defined;
    for (const Label& label : listing.symbols.labels) {
        if (label.within || std::binary_search(starts.begin(), starts.end(), label.address)) continue;
        const std::string name = labelName(label);
        if (defined.insert(name).second) out.both(name + " equ 0" + addressText(label.address) + "h");
    }
}

// The user's names for places inside lines, by the address of their line:
// each is defined right after the line's label, from it.
std::multimap<Address, const Label*> namesInsideLines(const SymbolTable& symbols) {
    std::multimap<Address, const Label*> names;
    for (const Label& label : symbols.labels)
        if (label.within && !label.userName.empty())
            names.emplace(symbols.labels[label.within->index].address, &label);
    return names;
}

// For each line, the address the next line with an address starts at
// (past the last, the largest address), when the listing has comments.
std::vector<Address> lineEnds(const Listing& listing) {
    if (listing.comments.empty()) return {};  // nothing asks
    std::vector<Address> ends(listing.lines.size());
    Address next = std::numeric_limits<Address>::max();
    for (std::size_t i = listing.lines.size(); i-- > 0;) {
        ends[i] = next;
        if (const auto a = lineAddress(listing.lines[i])) next = *a;
    }
    return ends;
}

}  // namespace

Document renderDocument(const Listing& listing, DataFormat format, const Timestamp& stamp) {
    Writer out(listing.lines.size() + listing.symbols.labels.size() * 2 + listing.symbols.equates.size() + 32);
    for (const char* text : kHeader) out.listing(text);
    for (const char* text : kHeader) out.source(text);
    out.source("");
    // Each name the include file gave is defined the one way the header's
    // #defines make assemble, whatever form its line had there.
    for (const UsedEquate& equate : listing.symbols.equates) out.both(equate.name + " equ " + hexNumber(equate.value, 4));
    LabelsByAddress labelsAt(listing.symbols);
    undefinedLabels(listing, out);
    out.both("");
    out.both(".org        " + hexNumber(listing.origin));
    out.both("");

    // Each line's comments are those from its address up to the next line's,
    // so a comment inside an instruction stands above it.
    const std::vector<Address> ends = lineEnds(listing);
    const auto inside = namesInsideLines(listing.symbols);
    auto comment = listing.comments.begin();
    for (std::size_t i = 0; i < listing.lines.size(); ++i) {
        const Line& line = listing.lines[i];
        if (const auto a = lineAddress(line)) {
            bool commented = false;
            for (; comment != listing.comments.end() && comment->first < ends[i]; ++comment) {
                if (!commented) out.both("");
                commented = true;
                for (const std::string& text : comment->second) out.both("; " + text);
            }
            for (const Label* label : labelsAt.at(*a)) {
                if (!commented) out.both("");
                commented = false;
                out.both(labelName(*label) + ":");
            }
            for (auto [it, end] = inside.equal_range(*a); it != end; ++it)
                out.both(labelName(*it->second) + " equ " + nameText(listing.symbols, *it->second->within));
        }
        out.line(line, listing, format);
    }
    for (const std::string& text : trailer(listing, stamp)) out.both(text);
    return out.take();
}

}  // namespace kestrel

