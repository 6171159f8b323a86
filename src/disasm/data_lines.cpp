// Bytes that are no instruction become ".db" lines: numbers, strings of
// printable bytes, a zero ending the line.
#include "disasm/pass.h"

#include <algorithm>

namespace kestrel {

namespace {

// Items in one line before the next one starts.
constexpr int kItemsPerLine = 30;
// With Trace Code, printable bytes make a string only when this many or
// more end in a zero: fewer are numbers of a table (".db "%0;FQ"" cut out
// of one), and text without its zero is no string the program prints. Two
// do where the code loads the string's address ("Hi", 0).
constexpr std::size_t kShortestString = 4;
constexpr std::size_t kShortestLoadedString = 2;
// A row of the screen, and of the pictures copied to it, in bytes.
constexpr std::uint32_t kScreenRow = 12;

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
    const auto jump = decode(in_.table, bytes_.subspan(pos_ - 1), pc_ - 1, in_.mode);
    return jump && jump->row->relative;
}

bool Pass::stringAhead() {
    if (!opt_.traceCode || !targets_.trace || pc_ < stringEnd_) return true;
    const bool loaded = targets_.data.contains(pc_);
    if (pc_ < noStringBefore_ && !loaded) return false;
    std::size_t n = 0;
    while (pos_ + n < bytes_.size() && printable(bytes_[pos_ + n])) ++n;
    const std::size_t shortest = loaded ? kShortestLoadedString : kShortestString;
    const bool ends = n >= shortest && pos_ + n < bytes_.size() && bytes_[pos_ + n] == 0;
    (ends ? stringEnd_ : noStringBefore_) = pc_ + static_cast<Address>(n);
    return ends;
}

// The zero bytes from here, up to a labelled address or traced bytes.
std::size_t Pass::zerosAhead() const {
    std::size_t n = 0;
    while (pos_ + n < bytes_.size() && bytes_[pos_ + n] == 0) {
        const Address a = pc_ + static_cast<Address>(n);
        if (n > 0 && (isLabelled(a) || userMarks(a))) break;
        if (targets_.trace->at(a) != CodeMap::Mark::Unknown) break;
        ++n;
    }
    return n;
}

// With Trace Code: a block the program copies with ldir, that no path runs,
// is one range of data as long as the copy: rows of a screen's width when
// it is made of them (a picture, a saved screen), else full lines.
bool Pass::copiedBlockStep() {
    const auto& copies = targets_.trace->copies;
    const auto block = std::find_if(copies.begin(), copies.end(), [&](const CopiedBlock& b) { return b.source == pc_; });
    if (block == copies.end()) return false;
    rangeLines(block->source + block->length, block->length % kScreenRow == 0 ? kScreenRow : kItemsPerLine);
    return true;
}

// With Trace Code: a sprite drawn by a system's routine, no path runs, is
// a row a line, in binary, so its picture shows.
bool Pass::spriteStep() {
    const auto& sprites = targets_.trace->sprites;
    const auto sprite = std::find_if(sprites.begin(), sprites.end(), [&](const Sprite& s) { return s.address == pc_; });
    if (sprite == sprites.end()) return false;
    const std::size_t first = rangeLines(sprite->address + sprite->rows * sprite->width, sprite->width);
    for (std::size_t i = first; i < listing_.lines.size(); ++i) std::get<DataLine>(listing_.lines[i]).binary = true;
    return true;
}

// A range of numbers from here up to end (or the program's end), in lines
// of perLine; the index of its first line.
std::size_t Pass::rangeLines(Address end, Address perLine) {
    if (lineOpen_) closeDataLine();
    dataItems_ = 0;
    const std::size_t first = listing_.lines.size();
    byteLines(std::min(end, end_), 0, static_cast<std::uint32_t>(perLine), false);
    return first;
}

// Bytes up to end in lines of perLine; the first line holds the string,
// when there is one; a labelled address starts a new line.
void Pass::byteLines(Address end, std::uint32_t stringLength, std::uint32_t perLine, bool fromUser) {
    while (pc_ < end) {
        auto count = static_cast<std::uint32_t>(end - pc_);
        if (stringLength == 0) count = std::min(count, perLine);
        for (std::uint32_t i = stringLength + 1; i < count; ++i)
            if (isLabelled(pc_ + i)) count = i;
        listing_.lines.emplace_back(DataLine{pc_, stringLength, count, fromUser});
        listing_.dataByteCount += count;
        pc_ += count;
        pos_ += count;
        stringLength = 0;
    }
}

// With Trace Code, two or more zero bytes are one ".block" line: a buffer
// or a variable the program fills in.
bool Pass::zeroRunStep() {
    if (!opt_.traceCode || !targets_.trace || bytes_[pos_] != 0) return false;
    const std::size_t zeros = zerosAhead();
    if (zeros < 2) return false;
    closeDataLine();
    dataItems_ = 0;
    dataRun_ = false;
    const auto count = static_cast<std::uint32_t>(zeros);
    listing_.lines.emplace_back(DataLine{pc_, 0, count, false, true});
    listing_.dataByteCount += count;
    pc_ += count;
    pos_ += count;
    return true;
}

void Pass::dataStep() {
    if (zeroRunStep()) return;
    ++listing_.dataByteCount;
    const std::uint8_t v = bytes_[pos_];
    // A labelled address, or a full line, starts a new line.
    const bool split = isLabelled(pc_) || userMarks(pc_) || dataItems_ >= kItemsPerLine;
    if (split) dataItems_ = 0;
    if (!lineOpen_ || split) startDataLine();

    if (opt_.findStrings && printable(v) && stringAhead()) {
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
