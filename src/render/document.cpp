#include "render/document.h"

#include <algorithm>
#include <limits>
#include <map>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/text_case.h"
#include "kestrel_version.h"
#include "render/line_text.h"
#include "render/numbers.h"
#include "render/reference_text.h"
#include "render/summary_text.h"

namespace kestrel {

namespace {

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

std::vector<std::string> trailer(const Listing& listing, const Timestamp& stamp, const Dialect& dialect) {
    std::vector<std::string> lines = {"",
                                      " ; Disassembled by Kestrel",
                                      " ; @ " + timestampText(stamp),
                                      " ; Kestrel v" KESTREL_SHORT_VERSION,
                                      " ; Total Opcodes: " + std::to_string(listing.instructionCount),
                                      " ; Total Data: " + std::to_string(listing.dataByteCount)};
    if (const auto& t = listing.traced)
        lines.push_back(" ; Traced Bytes: " + std::to_string(t->code) + " code, " + std::to_string(t->data) + " data, " +
                        std::to_string(t->unknown) + " unknown");
    lines.emplace_back();
    lines.insert(lines.end(), dialect.end.begin(), dialect.end.end());
    return lines;
}

class Writer {
public:
    Writer(std::size_t lines, const LineStyle& style, bool mapped) : style_(style), mapped_(mapped) {
        // About the width of a listing line and of a source line.
        doc_.listing.reserve(lines * 40);
        doc_.source.reserve(lines * 28);
        if (!mapped_) return;
        doc_.map.listing.reserve(lines);
        doc_.map.source.reserve(lines);
    }
    void both(const std::string& text) {
        listing(text);
        source(text);
    }
    void listing(std::string_view text) {
        (doc_.listing += text) += style_.dialect.lineEnd;
        placeless(doc_.map.listing);
    }
    void source(std::string_view text) {
        (doc_.source += text) += style_.dialect.lineEnd;
        placeless(doc_.map.source);
    }
    // A label or comment line, which stands for the next program line.
    void above(const std::string& text, std::string label = {}) {
        waitForLine(std::move(label), true);
        both(text);
    }
    // A comment line of the listing alone, which stands for the next program line.
    void aboveInListing(const std::string& text) {
        waitForLine({}, false);
        listing(text);
    }
    void line(const Line& line, const Listing& listing) {
        if (std::holds_alternative<ShellCommentLine>(line)) waitForLine({}, true);
        const std::size_t start = doc_.listing.size();
        appendLineText(line, listing, style_, doc_.listing, doc_.source);
        ends(lineAddress(line), static_cast<std::uint32_t>(lineLength(line)), rowsSince(start));
    }
    // A system call and its word as one line, when the dialect has a macro.
    bool systemCall(const InstructionLine& call, const SystemCallLine& word, const Listing& listing) {
        if (!appendSystemCallMacro(call, word, listing, style_.dialect, doc_.listing, doc_.source)) return false;
        ends(call.instruction.address, call.instruction.length + 2u);
        return true;
    }
    // A name defined as a value.
    void definition(const std::string& name, const std::string& value) {
        const std::string text = name + std::string(style_.dialect.equate) + value;
        if (mapped_) doc_.map.definitions.push_back({name, text});
        both(text);
    }
    Document take() { return std::move(doc_); }

private:
    void placeless(LineMap& map) {
        if (mapped_) map.emplace_back();
    }
    void waitForLine(std::string label, bool inSource) {
        if (!mapped_) return;
        std::optional<std::size_t> source;
        if (inSource) source = doc_.map.source.size();
        pending_.push_back({doc_.map.listing.size(), source, std::move(label)});
    }
    // The rows of bytes a data line went on with in the listing since start.
    std::size_t rowsSince(std::size_t start) const {
        if (!mapped_) return 0;
        std::size_t rows = 0;
        for (std::size_t at = doc_.listing.find(style_.dialect.lineEnd, start); at != std::string::npos;
             at = doc_.listing.find(style_.dialect.lineEnd, at + 1))
            ++rows;
        return rows;
    }
    // The line is done: it and the lines waiting above it stand for its
    // address, when it has one, and so do its rows of bytes.
    void ends(std::optional<Address> address, std::uint32_t bytes, std::size_t rows = 0) {
        doc_.listing += style_.dialect.lineEnd;
        doc_.source += style_.dialect.lineEnd;
        if (!mapped_) return;
        if (!address) {
            doc_.map.listing.emplace_back();
            doc_.map.source.emplace_back();
            return;
        }
        for (Waiting& w : pending_) {
            const LinePlace place{*address, bytes, std::move(w.label)};
            doc_.map.listing[w.listing] = place;
            if (w.source) doc_.map.source[*w.source] = place;
        }
        pending_.clear();
        doc_.map.listing.emplace_back(LinePlace{*address, bytes, {}});
        doc_.map.source.emplace_back(LinePlace{*address, bytes, {}});
        for (std::size_t row = 0; row < rows; ++row) doc_.map.listing.emplace_back(LinePlace{*address, bytes, {}});
    }
    struct Waiting {
        std::size_t listing;
        std::optional<std::size_t> source;  // none for a line of the listing alone
        std::string label;
    };
    const LineStyle& style_;
    const bool mapped_;
    Document doc_;
    std::vector<Waiting> pending_;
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
// begins at its address. Each name once.
std::vector<const Label*> undefinedLabels(const Listing& listing) {
    std::vector<Address> starts;
    starts.reserve(listing.lines.size());
    for (const Line& line : listing.lines)
        if (const auto a = lineAddress(line)) starts.push_back(*a);
    if (!std::is_sorted(starts.begin(), starts.end())) std::sort(starts.begin(), starts.end());
    std::unordered_set<std::string> defined;
    std::vector<const Label*> labels;
    for (const Label& label : listing.symbols.labels) {
        if (label.within || std::binary_search(starts.begin(), starts.end(), label.address)) continue;
        if (defined.insert(labelName(label)).second) labels.push_back(&label);
    }
    return labels;
}

// Where each label is used, as comments above it: in the listing, and in
// the source when the form asks.
class ReferenceComments {
public:
    ReferenceComments(const Listing& listing, const SourceForm& form, const NumberStyle& numbers)
        : symbols_(listing.symbols), inSource_(form.sourceReferences), numbers_(numbers) {
        if (symbols_.labels.empty()) return;
        refs_ = crossReferences(listing);
        for (const Label& label : symbols_.labels)
            if (label.within) inside_.try_emplace(label.address, &label);
    }
    const CrossReferences& all() const { return refs_; }
    // Above a line's labels.
    void above(Address a, Writer& out) const { write(referenceLines(at(a), numbers_), out, true); }
    // Above a label's definition, which stands for no line.
    void definition(Address a, Writer& out) const { write(referenceLines(at(a), numbers_), out, false); }
    // Above a line, for the places inside it, each by its name (Label12+1).
    void insideLine(Address a, Address length, Writer& out) const {
        for (auto it = inside_.upper_bound(a); it != inside_.end() && it->first < a + length; ++it) {
            const Label& label = *it->second;
            const std::string name = label.userName.empty() ? nameText(symbols_, *label.within, numbers_) : label.userName;
            write(referenceLines(at(it->first), numbers_, name), out, true);
        }
    }

private:
    std::span<const Reference> at(Address a) const {
        const auto it = refs_.find(a);
        return it == refs_.end() ? std::span<const Reference>{} : std::span<const Reference>(it->second);
    }
    void write(const std::vector<std::string>& lines, Writer& out, bool aboveLine) const {
        for (const std::string& text : lines) {
            if (aboveLine && inSource_)
                out.above(text);
            else if (aboveLine)
                out.aboveInListing(text);
            else if (inSource_)
                out.both(text);
            else
                out.listing(text);
        }
    }

    const SymbolTable& symbols_;
    const bool inSource_;
    const NumberStyle& numbers_;
    CrossReferences refs_;
    std::map<Address, const Label*> inside_;  // the places inside lines, each by its first label
};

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

// Whether line i is a system call whose word, the next line, can share its
// line: nothing (a label, a name, a comment) stands at the word's address.
bool joinsNext(const Listing& listing, std::size_t i, LabelsByAddress& labelsAt,
               const std::multimap<Address, const Label*>& inside) {
    const auto* word = std::get_if<SystemCallLine>(&listing.lines[i + 1]);
    if (!word || !std::holds_alternative<InstructionLine>(listing.lines[i])) return false;
    const auto comment = listing.comments.lower_bound(word->address);
    const bool commented = comment != listing.comments.end() && comment->first < word->address + 2;
    return !commented && labelsAt.at(word->address).empty() && !inside.contains(word->address);
}

// A program's tokens before its origin, and the names they use, for a
// dialect whose assembler makes the calculator file.
struct ProgramTokens {
    std::string originName;  // the origin as a name when it is userMem's
    std::string line;        // "t2ByteTok,tAsmCmp"
    std::vector<std::pair<std::string, std::string>> definitions;
};

// The names the tokens line uses, each defined unless the include file's
// equates already define it (the assembler takes names in any case).
ProgramTokens programTokens(const Listing& listing, const AssemblyTokens& t, const NumberStyle& numbers) {
    const std::pair<std::string_view, Address> names[] = {
        {t.originName, t.origin}, {t.first, t.firstValue}, {t.second, t.secondValue}};
    ProgramTokens tokens;
    tokens.line = std::string(t.first) + "," + std::string(t.second);
    for (const auto& [tokenName, value] : names) {
        const std::string_view name = tokenName;  // a lambda cannot take a structured binding with every compiler
        const bool origin = name == t.originName;
        if (origin && listing.origin != t.origin) continue;
        const auto used = std::find_if(listing.symbols.equates.begin(), listing.symbols.equates.end(),
                                       [&](const UsedEquate& e) { return sameIgnoringCase(e.name, name); });
        if (used == listing.symbols.equates.end()) tokens.definitions.emplace_back(name, hexNumber(value, numbers, value > 0xFF ? 4 : 2));
        if (origin) tokens.originName = used == listing.symbols.equates.end() ? std::string(name) : used->name;
    }
    return tokens;
}

}  // namespace

Document renderDocument(const Listing& listing, const SourceForm& form, const Timestamp& stamp) {
    return renderDocument(listing, form, dialectOf(form.syntax), stamp);
}

Document renderDocument(const Listing& listing, const SourceForm& form, const Dialect& dialect, const Timestamp& stamp) {
    const LineStyle style{form.format, dialect};
    Writer out(listing.lines.size() + listing.symbols.labels.size() * 2 + listing.symbols.equates.size() + 32, style,
               form.lineMap);
    if (form.summary) {
        for (const std::string& text : summaryLines(*form.summary, listing.symbols, form.includeName, dialect.numbers))
            out.listing(text);
        out.listing("");
    }
    const auto macros = listing.mode == Mode::Adl ? std::span<const std::string_view>() : dialect.callMacros;
    for (const auto lines : {dialect.header, macros})
        for (std::string_view text : lines) out.listing(text);
    for (const auto lines : {dialect.header, macros})
        for (std::string_view text : lines) out.source(text);
    out.source("");
    const bool tokens = dialect.programTokens && form.assemblyTokens;
    const ProgramTokens names = tokens ? programTokens(listing, *form.assemblyTokens, dialect.numbers) : ProgramTokens{};
    if (dialect.programTokens && !form.includeName.empty() && !listing.symbols.equates.empty())
        out.both("; #include \"" + form.includeName + "\" has the names below");
    for (const auto& [name, value] : names.definitions) out.definition(name, value);
    // Each name the include file gave is defined the one way the header's
    // #defines make assemble, whatever form its line had there.
    // A 24-bit address is written with all of its six digits.
    for (const UsedEquate& equate : listing.symbols.equates)
        out.definition(equate.name, hexNumber(equate.value, dialect.numbers, equate.value > 0xFFFF ? 6 : 4));
    LabelsByAddress labelsAt(listing.symbols);
    const ReferenceComments references(listing, form, dialect.numbers);
    for (const Label* label : undefinedLabels(listing)) {
        references.definition(label->address, out);
        out.definition(labelName(*label), addressOperand(label->address, dialect.numbers));
    }
    out.both("");
    if (listing.mode == Mode::Adl && !dialect.adlMode.empty()) out.both(std::string(dialect.adlMode));
    const std::string origin = names.originName.empty() ? hexNumber(listing.origin, dialect.numbers) : names.originName;
    if (form.flashPage) out.both("; page " + std::to_string(*form.flashPage) + " of the application, mapped at 4000h-7FFFh");
    out.both(std::string(dialect.origin) + (tokens ? origin + "-2" : origin));
    if (tokens) out.both(std::string(dialect.bytes) + "         " + names.line);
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
                for (const std::string& text : comment->second) out.above("; " + text);
            }
            bool first = true;
            for (const Label* label : labelsAt.at(*a)) {
                if (!commented) out.both("");
                commented = false;
                if (first) references.above(*a, out);
                first = false;
                const std::string name = labelName(*label);
                out.above(name + ":", name);
            }
            for (auto [it, end] = inside.equal_range(*a); it != end; ++it)
                out.definition(labelName(*it->second), nameText(listing.symbols, *it->second->within, dialect.numbers));
            references.insideLine(*a, lineLength(line), out);
        }
        if (i + 1 < listing.lines.size() && joinsNext(listing, i, labelsAt, inside) &&
            out.systemCall(std::get<InstructionLine>(line), std::get<SystemCallLine>(listing.lines[i + 1]), listing)) {
            ++i;
            continue;
        }
        out.line(line, listing);
    }
    for (const std::string& text : trailer(listing, stamp, dialect)) out.both(text);
    Document doc = out.take();
    if (form.lineMap) doc.map.references = references.all();
    return doc;
}

}  // namespace kestrel

