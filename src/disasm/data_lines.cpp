// Bytes that are no instruction become ".db" lines: numbers, strings of
// printable bytes, a zero ending the line.
#include "disasm/pass.h"

namespace kestrel {

namespace {

// Items in one line before the next one starts.
constexpr int kItemsPerLine = 30;

// Bytes written as characters: letters, digits and the punctuation an
// assembler takes inside quotes.
bool printable(std::uint8_t v) {
    if ((v >= '+' && v <= 'Z') || (v >= ']' && v <= 'z')) return true;
    return v == ' ' || v == '!' || v == '#' || v == '%' || v == '&' || v == '(' || v == ')';
}

}  // namespace

void Pass::startDataLine() {
    listing_.lines.emplace_back(DataLine{pc_, {}});
    lineOpen_ = false;
    inString_ = false;
}

void Pass::closeDataLine() {
    lineOpen_ = false;
    inString_ = false;
}

bool Pass::nextIsKnown() const { return targets_.code.contains(pc_ + 1) || targets_.data.contains(pc_ + 1); }

void Pass::dataStep() {
    ++listing_.dataByteCount;
    const std::uint8_t v = bytes_[pos_];
    // A labelled address, or a full line, starts a new line.
    const bool split = isLabelled(pc_) || dataItems_ >= kItemsPerLine;
    if (split) dataItems_ = 0;
    if (!lineOpen_ || split) startDataLine();
    auto items = [&]() -> std::vector<DataItem>& { return std::get<DataLine>(listing_.lines.back()).items; };

    if (opt_.findStrings && printable(v)) {
        if (!inString_) {
            if (lineOpen_) {  // a string never joins a line of numbers
                dataItems_ = 0;
                startDataLine();
            }
            items().push_back(DataItem{0, {}});
            inString_ = true;
        }
        items().back().chars += static_cast<char>(v);
        lineOpen_ = true;
    } else if (v == 0) {  // a zero ends the line
        items().push_back(DataItem{0, {}});
        closeDataLine();
        dataRun_ = !nextIsKnown();
    } else {
        // After a string, a byte before a known address starts a line.
        if (inString_ && nextIsKnown()) {
            startDataLine();
            dataItems_ = 0;
        }
        items().push_back(DataItem{v, {}});
        inString_ = false;
        lineOpen_ = true;
    }
    ++dataItems_;
    ++pc_;
    ++pos_;
}

}  // namespace kestrel
