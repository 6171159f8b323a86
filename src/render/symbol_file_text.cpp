#include "render/symbol_file_text.h"

#include <set>

#include "base/hex.h"
#include "disasm/user_symbols.h"
#include "render/line_text.h"

namespace kestrel {

namespace {

std::string_view lineEndOf(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

std::string introduction(std::string_view programName, std::string_view end) {
    std::string out = "; Names, comments and ranges for " + std::string(programName);
    out += end;
    for (std::string_view line : {
             "; One entry a line: ADDRESS name NAME | comment TEXT | code | bytes N | words N",
             ";   | pointers N | string [N] | equ NAME (a name for a system address).",
             "; Your lines win over what Kestrel finds and are kept as they are; the lines",
             "; ending in \"; found\" are what the last run found and are replaced by the next:",
             "; take the mark off a line to keep it.",
         }) {
        out += line;
        out += end;
    }
    return out;
}

// The ranges a run wrote as data, one line for bytes that follow each
// other, one for each string.
class FoundRanges {
public:
    // count is in bytes; a pointer covers two.
    void add(Address start, std::uint32_t count, std::string_view kind) {
        if (count == 0) return;
        const std::uint32_t units = kind == "pointers" ? count / 2 : count;
        if (open_ && kind_ == kind && kind != "string" && next_ == start) {
            units_ += units;
        } else {
            flush();
            start_ = start;
            kind_ = kind;
            units_ = units;
            open_ = true;
        }
        next_ = start + count;
    }
    std::vector<std::string> take() {
        flush();
        return std::move(out_);
    }

private:
    void flush() {
        if (open_) out_.push_back(addressText(start_) + " " + std::string(kind_) + " " + std::to_string(units_));
        open_ = false;
    }
    std::vector<std::string> out_;
    bool open_ = false;
    Address start_ = 0, next_ = 0;
    std::string_view kind_;
    std::uint32_t units_ = 0;
};

std::vector<std::string> foundLines(const Listing& listing, const UserSymbols& user) {
    std::vector<std::string> out;
    std::set<Address> named;
    for (const Label& label : listing.symbols.labels) {
        if (label.kind != LabelKind::Label && label.kind != LabelKind::String) continue;
        if (user.names.contains(label.address) || !named.insert(label.address).second) continue;
        out.push_back(addressText(label.address) + " name " + labelName(label));
    }
    FoundRanges ranges;
    for (const Line& line : listing.lines) {
        if (const auto* data = std::get_if<DataLine>(&line)) {
            ranges.add(data->address, data->stringLength, "string");
            ranges.add(data->address + data->stringLength, data->count - data->stringLength, "bytes");
        } else if (const auto* table = std::get_if<JumpTableLine>(&line)) {
            ranges.add(table->address, 2, "pointers");
        }
    }
    std::set<Address> userStarts;
    for (const UserRange& r : user.ranges) userStarts.insert(r.start);
    for (std::string& line : ranges.take())
        if (!userStarts.contains(static_cast<Address>(leadingHexValue(line)))) out.push_back(std::move(line));
    return out;
}

}  // namespace

std::string symbolFileText(std::string_view previous, const Listing& listing, std::string_view programName) {
    const std::string_view end = lineEndOf(previous);
    std::string out;
    const std::vector<std::string_view> kept = userLinesOf(previous);
    if (previous.empty()) out = introduction(programName, end);
    for (std::string_view line : kept) {
        out += line;
        out += end;
    }
    for (const std::string& line : foundLines(listing, parseUserSymbols(previous))) {
        out += line;
        out += ' ';
        out += kFoundMarker;
        out += end;
    }
    return out;
}

}  // namespace kestrel
