#include "render/symbol_file_text.h"

#include <algorithm>

#include "base/hex.h"
#include "base/lines.h"
#include "disasm/user_symbols.h"
#include "render/line_text.h"

namespace kestrel {

namespace {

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

// A found line and the address it begins with.
struct FoundLine {
    Address address;
    std::string text;
};

bool byAddress(const FoundLine& a, const FoundLine& b) { return a.address < b.address; }

// The ranges a run wrote as data: bytes and pointers that follow each other
// in one line, each string in its own.
class FoundRanges {
public:
    enum class Kind { Bytes, String, Pointers };

    void add(Address start, std::uint32_t bytes, Kind kind) {
        if (open_ && kind_ == kind && kind != Kind::String && next_ == start) {
            bytes_ += bytes;
        } else {
            flush();
            start_ = start;
            kind_ = kind;
            bytes_ = bytes;
            open_ = true;
        }
        next_ = start + bytes;
    }
    std::vector<FoundLine> take() {
        flush();
        return std::move(out_);
    }

private:
    void flush() {
        if (!open_) return;
        const char* word = kind_ == Kind::Bytes ? " bytes " : kind_ == Kind::String ? " string " : " pointers ";
        out_.push_back({start_, addressText(start_) + word + std::to_string(kind_ == Kind::Pointers ? bytes_ / 2 : bytes_)});
        open_ = false;
    }
    std::vector<FoundLine> out_;
    bool open_ = false;
    Address start_ = 0, next_ = 0;
    Kind kind_ = Kind::Bytes;
    std::uint32_t bytes_ = 0;
};

// A line that is a string and at most one byte after it (its end mark) is a
// string; any other data line is bytes.
FoundRanges::Kind kindOf(const DataLine& line) {
    return line.stringLength >= 2 && line.count - line.stringLength <= 1 ? FoundRanges::Kind::String
                                                                          : FoundRanges::Kind::Bytes;
}

// By address; at one address the name comes before the range.
std::vector<FoundLine> foundLines(const Listing& listing, const UserSymbols& user) {
    // The first label made at each address, by address.
    std::vector<const Label*> labels;
    for (const Label& label : listing.symbols.labels)
        if ((label.kind == LabelKind::Label || label.kind == LabelKind::String) && !user.names.contains(label.address))
            labels.push_back(&label);
    std::stable_sort(labels.begin(), labels.end(), [](const Label* a, const Label* b) { return a->address < b->address; });
    std::vector<FoundLine> out;
    for (const Label* label : labels)
        if (out.empty() || out.back().address != label->address)
            out.push_back({label->address, addressText(label->address) + " name " + labelName(*label)});
    FoundRanges ranges;
    for (const Line& line : listing.lines) {
        if (const auto* data = std::get_if<DataLine>(&line); data && !data->fromUser)
            ranges.add(data->address, data->count, kindOf(*data));
        else if (const auto* table = std::get_if<JumpTableLine>(&line); table && !table->fromUser)
            ranges.add(table->address, 2, FoundRanges::Kind::Pointers);
    }
    const std::size_t names = out.size();
    for (FoundLine& line : ranges.take()) out.push_back(std::move(line));
    std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(names), out.end(), byAddress);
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
    for (const FoundLine& line : foundLines(listing, parseUserSymbols(previous))) {
        out += line.text;
        out += ' ';
        out += kFoundMarker;
        out += end;
    }
    return out;
}

}  // namespace kestrel
