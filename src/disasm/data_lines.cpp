// Bytes that are no instruction become ".db" lines: numbers, strings of
// printable bytes, a zero ending the line.
#include "disasm/pass.h"

namespace kestrel {

namespace {

// Items in one line before the next one starts.
constexpr int kItemsPerLine = 30;

}  // namespace

bool printable(std::uint8_t v) {
    if ((v >= '+' && v <= 'Z') || (v >= ']' && v <= 'z')) return true;
    return v == ' ' || v == '!' || v == '#' || v == '%' || v == '&' || v == '(' || v == ')';
}

void Pass::startDataLine() {
    listing_.lines.emplace_back(DataLine{pc_, 0, 0});
    lineOpen_ = false;
    inString_ = false;
}

void Pass::closeDataLine() {
    lineOpen_ = false;
    inString_ = false;
}

bool Pass::nextIsKnown() const {
    const Address next = pc_ + 1;
    if (targets_.data.contains(next) || tracedInstruction(next)) return true;
    return targets_.code.contains(next) && !jumpsToNext();
}

// With Trace Code: the zero is the offset of a jr or djnz no path reaches
// (a word of data such as 0010h, decoded by pass 1), whose target, the
// address after it, tells nothing.
bool Pass::jumpsToNext() const {
    if (!targets_.trace || pos_ == 0 || tracedInstruction(pc_ - 1)) return false;
    const std::uint8_t op = bytes_[pos_ - 1];
    return op == 0x10 || op == 0x18 || op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38;
}

void Pass::dataStep() {
    ++listing_.dataByteCount;
    const std::uint8_t v = bytes_[pos_];
    // A labelled address, or a full line, starts a new line.
    const bool split = isLabelled(pc_) || userMarks(pc_) || dataItems_ >= kItemsPerLine;
    if (split) dataItems_ = 0;
    if (!lineOpen_ || split) startDataLine();

    if (opt_.findStrings && printable(v)) {
        // A string never joins a line of numbers.
        if (!inString_ && lineOpen_) {
            dataItems_ = 0;
            startDataLine();
        }
        ++openLine().stringLength;
        inString_ = true;
        lineOpen_ = true;
    } else if (v == 0) {  // a zero ends the line
        closeDataLine();
        dataRun_ = !nextIsKnown();
    } else {
        // After a string, a byte before a known address starts a line.
        if (inString_ && nextIsKnown()) {
            startDataLine();
            dataItems_ = 0;
        }
        inString_ = false;
        lineOpen_ = true;
    }
    ++openLine().count;
    ++dataItems_;
    ++pc_;
    ++pos_;
}

DataLine& Pass::openLine() { return std::get<DataLine>(listing_.lines.back()); }

}  // namespace kestrel
