#include "link/program_image.h"

#include "base/hex.h"
#include "base/run_error.h"

namespace kestrel {

namespace {

std::size_t bodyStart(const ProgramKind& kind) {
    using namespace link_layout;
    if (kind.calculator == Calculator::TI82) return kTi82Body;
    std::size_t start = kBody + (kind.plusHeader ? kPlusExtra : 0);
    if (kind.calculator == Calculator::TI83Plus) start += kPlusToken;
    return start;
}

// Bytes after the program: the checksum, and for hex text the closing
// End, 0000, End lines.
std::size_t trailerLength(const ProgramKind& kind) {
    std::size_t tail = (kind.squished ? 2 : 8) - (kind.plusHeader ? 1 : 0);
    if (kind.calculator == Calculator::TI82 && kind.shell == ShellKind::OShell) ++tail;
    return tail;
}

std::vector<std::uint8_t> fromHexText(std::string_view text, const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    for (const char c : text)
        if (upperHexDigit(c) < 0)
            throw InputRefused("Not an assembly program: " + fileName + " holds text that is not hexadecimal digits");
    if (text.size() % 2 != 0) throw InputRefused("Cut-off program: " + fileName + " ends in half a byte");
    for (std::size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(upperHexDigit(text[i]) * 16 + upperHexDigit(text[i + 1])));
    return bytes;
}

}  // namespace

ProgramImage readProgramImage(std::string_view file, const ProgramKind& kind, const std::string& fileName) {
    ProgramImage image;
    image.kind = kind;
    const std::size_t start = bodyStart(kind);
    std::string kept;
    if (start < file.size()) {
        kept.reserve(file.size() - start);
        for (std::size_t i = start; i < file.size(); ++i) {
            // Hex-text programs keep the calculator's line breaks, token 3F.
            if (!kind.squished && file[i] == 0x3F) continue;
            kept += file[i];
        }
    }
    kept.resize(kept.size() > trailerLength(kind) ? kept.size() - trailerLength(kind) : 0);
    if (kind.squished)
        image.body.assign(kept.begin(), kept.end());
    else
        image.body = fromHexText(kept, fileName);
    if (kind.squished && kind.plusHeader) image.undecodedTail = 1;
    return image;
}

std::string hexTextOf(const std::vector<std::uint8_t>& body) {
    std::string text;
    text.reserve(body.size() * 2);
    for (const std::uint8_t b : body) text += hexDigits(b, 2);
    return text;
}

}  // namespace kestrel
