#include "link/link_file.h"

#include <algorithm>
#include <utility>

#include "base/text_case.h"
#include "link/shell_kind.h"
#include "link/stored_body.h"

namespace kestrel {

namespace {

bool endsWith8xp(std::string_view name) { return name.size() >= 3 && sameIgnoringCase(name.substr(name.size() - 3), "8xp"); }

// The first bytes read to tell the shell: Venus's launcher line is seven.
constexpr std::size_t kOpening = 8;

int byteAt(std::string_view file, std::size_t i) {
    return i < file.size() ? static_cast<unsigned char>(file[i]) : -1;
}

// The two bytes a TI-83 Plus program opens with (-1 past the end).
std::pair<int, int> plusToken(std::string_view file, const ProgramKind& kind) {
    using namespace link_layout;
    const std::size_t at = kBody + (kind.plusHeader ? kPlusExtra : 0);
    return {byteAt(file, at), byteAt(file, at + 1)};
}

// A TI-83 Plus program opens with the token of its kind: BB 6D machine
// code, BB 6C hex text, EF 7B a TI-84 Plus CE program. Some assemblers
// write another second byte; the shell header that follows tells such a
// program from TI-BASIC; a file cut before the token passes for code.
void detectTi83Plus(std::string_view file, ProgramKind& kind) {
    const auto [first, second] = plusToken(file, kind);
    kind.squished = !(first == 0xBB && second == 0x6C);
    const std::string_view stored = storedBody(file, kind);
    const auto opening = openingBytes(stored, kind.squished, kOpening);
    detectShell(opening, kind);
    if (second < 0) return;
    if (first == 0xEF && second == 0x7B)
        kind.content = Content::Ez80;
    else if (first != 0xBB || (second != 0x6D && second != 0x6C && !opensTi83PlusShell(opening)))
        kind.content = Content::TiBasic;
}

void detectTi83(std::string_view file, ProgramKind& kind) {
    const std::string_view stored = storedBody(file, kind);
    kind.squished = !isHexText(stored);
    detectShell(openingBytes(stored, kind.squished, kOpening), kind);
}

void detectTi82(std::string_view file, ProgramKind& kind) {
    using namespace link_layout;
    detectTi82Shell(file.size() > kBody ? file.substr(kBody) : std::string_view(), kind);
    kind.squished = !isHexText(storedBody(file, kind));
}

}  // namespace

std::optional<ProgramKind> detectProgramKind(std::string_view file, std::string_view fileName) {
    using namespace link_layout;
    if (file.size() < kHeaderKind) return std::nullopt;
    const std::string_view model = file.substr(kModel, 2);
    ProgramKind kind;
    kind.plusHeader = file.substr(kHeaderKind, std::min<std::size_t>(2, file.size() - kHeaderKind)) != "**";
    if (model == "82") {
        kind.calculator = Calculator::TI82;
        detectTi82(file, kind);
    } else if (model == "83" && endsWith8xp(fileName)) {
        kind.calculator = Calculator::TI83Plus;
        detectTi83Plus(file, kind);
    } else if (model == "83") {
        detectTi83(file, kind);
    } else if (model == "8p") {
        kind.calculator = Calculator::TI83Plus;
        kind.detected = false;
        kind.squished = plusToken(file, kind) != std::pair{0xBB, 0x6C};
    } else {
        return std::nullopt;
    }
    return kind;
}

std::string kindStatusText(const ProgramKind& kind) {
    if (kind.content == Content::TiBasic) return "TI-BASIC program: not machine code";
    if (kind.content == Content::Ez80) return "TI-84 Plus CE program: eZ80 code is not supported";
    static const char* const shellTexts[] = {"",
                                             "      Ash Program",
                                             "      Crash Program",
                                             "      OShell Program",
                                             "      SOS Module",
                                             "      AShell File",
                                             "      SOS File",
                                             "      ION File",
                                             "      ION Module",
                                             "      Venus Program",
                                             "      MirageOS Program",
                                             "      DoorsCS Program"};
    const char* calculator = kind.calculator == Calculator::TI82   ? "82"
                             : kind.calculator == Calculator::TI83 ? "83"
                                                                   : "83+";
    return std::string("TI-") + calculator + " Program" + shellTexts[static_cast<int>(kind.shell)];
}

}  // namespace kestrel
