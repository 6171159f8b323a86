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

// A found line: a name, or a range the run wrote as data.
struct FoundLine {
    enum class Kind { Name, Bytes, String, Pointers };
    Address address;
    Kind kind;
    std::uint32_t count = 0;  // bytes, or pointers
    const Label* label = nullptr;

    void appendTo(std::string& out) const {
        appendAddressText(out, address);
        if (kind == Kind::Name) {
            (out += " name ") += labelName(*label);
            return;
        }
        out += kind == Kind::Bytes ? " bytes " : kind == Kind::String ? " string " : " pointers ";
        out += std::to_string(count);
    }
};

bool byAddress(const FoundLine& a, const FoundLine& b) { return a.address < b.address; }

// The ranges a run wrote as data: bytes and pointers that follow each other
// in one line, each string in its own.
class FoundRanges {
public:
    void add(Address start, std::uint32_t bytes, FoundLine::Kind kind) {
        if (open_ && kind_ == kind && kind != FoundLine::Kind::String && next_ == start) {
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
        out_.push_back({start_, kind_, kind_ == FoundLine::Kind::Pointers ? bytes_ / 2 : bytes_});
        open_ = false;
    }
    std::vector<FoundLine> out_;
    bool open_ = false;
    Address start_ = 0, next_ = 0;
    FoundLine::Kind kind_ = FoundLine::Kind::Bytes;
    std::uint32_t bytes_ = 0;
};

// A line that is a string and at most one byte after it (its end mark) is a
// string; any other data line is bytes.
FoundLine::Kind kindOf(const DataLine& line) {
    return line.stringLength >= 2 && line.count - line.stringLength <= 1 ? FoundLine::Kind::String
                                                                          : FoundLine::Kind::Bytes;
}

// By address; at one address the name comes before the range.
std::vector<FoundLine> foundLines(const Listing& listing, const UserSymbols& user) {
    // The first numbered label made at each address the user did not name;
    // a place inside a line is named from the line's.
    std::vector<FoundLine> out;
    for (const Label* label : labelsByAddress(listing.symbols)) {
        const bool numbered = (label->kind == LabelKind::Label || label->kind == LabelKind::String) && !label->within;
        if (numbered && !user.names.contains(label->address) && (out.empty() || out.back().address != label->address))
            out.push_back({label->address, FoundLine::Kind::Name, 0, label});
    }
    FoundRanges ranges;
    for (const Line& line : listing.lines) {
        if (const auto* data = std::get_if<DataLine>(&line); data && !data->fromUser)
            ranges.add(data->address, data->count, kindOf(*data));
        else if (const auto* table = std::get_if<JumpTableLine>(&line); table && !table->fromUser)
            ranges.add(table->address, 2, FoundLine::Kind::Pointers);
    }
    const std::size_t names = out.size();
    for (const FoundLine& line : ranges.take()) out.push_back(line);
    std::inplace_merge(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(names), out.end(), byAddress);
    return out;
}

}  // namespace

std::string symbolFileText(std::string_view previous, const Listing& listing, std::string_view programName) {
    const std::string_view end = lineEndOf(previous);
    std::string out;
    if (previous.empty()) out = introduction(programName, end);
    // The user's lines byte for byte, each with its own end; a last line
    // without one gets the file's before the found lines.
    std::string_view lastEnd = end;
    for (const EndedLine& line : endedLines(previous)) {
        if (isFoundLine(line.text)) continue;
        out += line.text;
        out += line.end;
        lastEnd = line.end;
    }
    bool ended = !lastEnd.empty();
    for (const FoundLine& line : foundLines(listing, parseUserSymbols(previous))) {
        if (!ended) out += end;
        ended = true;
        line.appendTo(out);
        out += ' ';
        out += kFoundMarker;
        out += end;
    }
    return out;
}

}  // namespace kestrel
