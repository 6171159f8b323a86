// Bytes that are no instruction become ".db" lines: numbers, strings of
// printable bytes, a zero ending the line.
#include "disasm/decisions.h"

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

void Decisions::startDataLine() {
    map_.pieces.emplace_back(DataLine{pc_, 0, 0});
    lineOpen_ = false;
    inString_ = false;
}

void Decisions::closeDataLine() {
    lineOpen_ = false;
    inString_ = false;
}

bool Decisions::nextIsKnown() const {
    const Address next = pc_ + 1;
    if (known_.data.contains(next) || tracedInstruction(next)) return true;
    return known_.code.contains(next) && !jumpsToNext();
}

// With Trace Code: the zero is the offset of a jr or djnz no path reaches
// (a word of data such as 0010h, decoded as a jr), whose target, the
// address after it, tells nothing.
bool Decisions::jumpsToNext() const {
    if (!trace_ || pos_ == 0 || tracedInstruction(pc_ - 1)) return false;
    const auto jump = decode(in_.table, bytes_.subspan(pos_ - 1), pc_ - 1, in_.mode);
    return jump && jump->row->relative;
}

bool Decisions::stringAhead() {
    if (!opt_.traceCode || !trace_ || pc_ < stringEnd_) return true;
    const bool loaded = known_.data.contains(pc_);
    if (pc_ < noStringBefore_ && !loaded) return false;
    std::size_t n = 0;
    while (pos_ + n < bytes_.size() && printable(bytes_[pos_ + n])) ++n;
    const std::size_t shortest = loaded ? kShortestLoadedString : kShortestString;
    const bool ends = n >= shortest && pos_ + n < bytes_.size() && bytes_[pos_ + n] == 0;
    (ends ? stringEnd_ : noStringBefore_) = pc_ + static_cast<Address>(n);
    return ends;
}

// The zero bytes from here, up to a labelled address or traced bytes.
std::size_t Decisions::zerosAhead() const {
    std::size_t n = 0;
    while (pos_ + n < bytes_.size() && bytes_[pos_ + n] == 0) {
        const Address a = pc_ + static_cast<Address>(n);
        if (n > 0 && (isLabelled(a) || userMarks(a))) break;
        if (trace_->at(a) != CodeMap::Mark::Unknown) break;
        ++n;
    }
    return n;
}

// With Trace Code: a block the program copies with ldir, that no path runs,
// is one range of data as long as the copy: rows of a screen's width when
// it is made of them (a picture, a saved screen), else full lines.
bool Decisions::copiedBlockStep() {
    const auto& copies = trace_->copies;
    const auto block = std::find_if(copies.begin(), copies.end(), [&](const CopiedBlock& b) { return b.source == pc_; });
    if (block == copies.end()) return false;
    rangeLines(block->source + block->length, block->length % kScreenRow == 0 ? kScreenRow : kItemsPerLine);
    return true;
}

// With Trace Code: a sprite drawn by a system's routine, no path runs, is
// a row a line, in binary, so its picture shows.
bool Decisions::spriteStep() {
    const auto& sprites = trace_->sprites;
    const auto sprite = std::find_if(sprites.begin(), sprites.end(), [&](const Sprite& s) { return s.address == pc_; });
    if (sprite == sprites.end()) return false;
    inBinary(rangeLines(sprite->address + sprite->rows * sprite->width, sprite->width));
    return true;
}

void Decisions::inBinary(std::size_t firstLine) {
    for (std::size_t i = firstLine; i < map_.pieces.size(); ++i) std::get<DataLine>(map_.pieces[i]).binary = true;
}

// A range of numbers from here up to end (or the program's end), in lines
// of perLine; the index of its first line.
std::size_t Decisions::rangeLines(Address end, Address perLine) {
    if (lineOpen_) closeDataLine();
    dataItems_ = 0;
    return byteLines(std::min(end, end_), 0, static_cast<std::uint32_t>(perLine), false);
}

// Bytes up to end in lines of perLine; the first line holds the string,
// when there is one; a labelled address starts a new line. Returns the
// index of the first line.
std::size_t Decisions::byteLines(Address end, std::uint32_t stringLength, std::uint32_t perLine, bool fromUser) {
    const std::size_t first = map_.pieces.size();
    while (pc_ < end) {
        auto count = static_cast<std::uint32_t>(end - pc_);
        if (stringLength == 0) count = std::min(count, perLine);
        for (std::uint32_t i = stringLength + 1; i < count; ++i)
            if (isLabelled(pc_ + i)) count = i;
        map_.pieces.emplace_back(DataLine{pc_, stringLength, count, fromUser});
        pc_ += count;
        pos_ += count;
        stringLength = 0;
    }
    return first;
}

// With Trace Code, two or more zero bytes are one ".block" line: a buffer
// or a variable the program fills in.
bool Decisions::zeroRunStep() {
    if (!opt_.traceCode || !trace_ || bytes_[pos_] != 0) return false;
    const std::size_t zeros = zerosAhead();
    if (zeros < 2) return false;
    closeDataLine();
    dataItems_ = 0;
    dataRun_ = false;
    const auto count = static_cast<std::uint32_t>(zeros);
    map_.pieces.emplace_back(DataLine{pc_, 0, count, false, true});
    pc_ += count;
    pos_ += count;
    return true;
}

void Decisions::dataStep() {
    if (zeroRunStep()) return;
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

DataLine& Decisions::openLine() { return std::get<DataLine>(map_.pieces.back()); }

}  // namespace kestrel
