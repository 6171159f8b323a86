#include "link/stored_body.h"

#include <algorithm>

#include "base/hex.h"

namespace kestrel {

namespace {

constexpr char kLineBreak = 0x3F;
// "End", "0000" and "End" without their line breaks; the last End may be
// missing.
constexpr std::string_view kEndLines = "\xD4" "0000" "\xD4";

std::size_t bodyStart(const ProgramKind& kind, const BodyLayout& body) {
    using namespace link_layout;
    if (body.shellSignature > 0) return kBody + body.shellSignature;
    return kBody + (kind.plusHeader ? kPlusExtra : 0) + body.token;
}

// The end of the program by the length stored just before it (the token
// counts in it). A length shorter than its variable would drop the bytes
// after it, so the variable's end wins then (the run says the file is
// damaged); it never takes in the checksum.
std::size_t lengthEnd(std::string_view file, const ProgramKind& kind) {
    using namespace link_layout;
    const std::size_t at = kBody + (kind.plusHeader ? kPlusExtra : 0);
    if (at > file.size()) return file.size();
    const std::size_t byProgram = at + wordAt(file, at - 2);
    const std::size_t byVariable = std::min(at - 2 + wordAt(file, at - 4), file.size() - kChecksum);
    return std::min(file.size(), std::max(byProgram, byVariable));
}

// The end before the checksum (and the byte more an OShell file keeps).
std::size_t checksumEnd(std::string_view file, const ProgramKind& kind) {
    std::size_t tail = link_layout::kChecksum;
    if (const Shell* shell = shellRow(kind.calculator, kind.shell)) tail += shell->bytesAfterBody;
    return file.size() > tail ? file.size() - tail : 0;
}

std::string withoutLineBreaks(std::string_view stored) {
    std::string text;
    text.reserve(stored.size());
    for (const char c : stored)
        if (c != kLineBreak) text += c;
    return text;
}

// The length of the End lines closing the text, or 0.
std::size_t endLinesLength(std::string_view text) {
    if (text.ends_with(kEndLines)) return kEndLines.size();
    if (text.ends_with(kEndLines.substr(0, kEndLines.size() - 1))) return kEndLines.size() - 1;
    return 0;
}

}  // namespace

std::string_view storedBody(std::string_view file, const ProgramKind& kind, const CalculatorModel& model) {
    if (kind.raw) return file;
    const std::size_t start = bodyStart(kind, model.body);
    const bool byLength = model.body.endsByLength || kind.plusHeader;
    const std::size_t end = byLength ? lengthEnd(file, kind) : checksumEnd(file, kind);
    return start < end ? file.substr(start, end - start) : std::string_view();
}

std::string hexTextDigits(std::string_view stored) {
    std::string text = withoutLineBreaks(stored);
    text.resize(text.size() - endLinesLength(text));
    return text;
}

// Read in place: a squished program of any size is seldom past its first
// bytes here.
bool isHexText(std::string_view stored) {
    std::string tail;  // the last characters that are not line breaks, enough for the End lines
    for (std::size_t i = stored.size(); i-- > 0 && tail.size() < kEndLines.size();)
        if (stored[i] != kLineBreak) tail.insert(tail.begin(), stored[i]);
    if (endLinesLength(tail) > 0) return true;
    std::size_t digits = 0;
    for (const char c : stored) {
        if (c == kLineBreak) continue;
        if (upperHexDigit(c) < 0) return false;
        ++digits;
    }
    return digits > 0 && digits % 2 == 0;
}

std::vector<std::uint8_t> openingBytes(std::string_view stored, bool squished, std::size_t n) {
    if (squished) {
        const auto first = stored.substr(0, std::min(n, stored.size()));
        return {first.begin(), first.end()};
    }
    const std::string digits = hexTextDigits(stored);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < digits.size() && bytes.size() < n; i += 2) {
        const int value = hexPairValue(digits[i], digits[i + 1]);
        if (value < 0) break;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

}  // namespace kestrel
