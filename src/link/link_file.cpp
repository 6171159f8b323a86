#include "link/link_file.h"

#include <algorithm>
#include <cctype>

namespace kestrel {

namespace {

bool endsWith8xp(std::string_view name) {
    if (name.size() < 3) return false;
    std::string tail(name.substr(name.size() - 3));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == "8xp";
}

// The byte at i, or -1 past the end of a short file.
int byteAt(std::string_view file, std::size_t i) {
    return i < file.size() ? static_cast<unsigned char>(file[i]) : -1;
}

bool startsWith(std::string_view file, std::size_t at, int a, int b, int c) {
    return byteAt(file, at) == a && byteAt(file, at + 1) == b && byteAt(file, at + 2) == c;
}

void detectTi82(std::string_view file, ProgramKind& kind) {
    using namespace link_layout;
    kind.origin = "9104";
    if (startsWith(file, kBody, 0xD9, 0x00, 0x30)) kind.shell = ShellKind::Ash;
    if (startsWith(file, kBody, 0xD5, 0x00, 0x11)) kind.shell = ShellKind::Crash;
    if (startsWith(file, kBody, 0xFE, 0x82, 0x0F)) {
        kind.shell = ShellKind::OShell;
        kind.origin = "0";
    }
}

void detectTi83Plus(std::string_view file, ProgramKind& kind) {
    using namespace link_layout;
    kind.origin = "9D95";
    const std::size_t at = kBody + (kind.plusHeader ? kPlusExtra : 0) + kPlusToken;
    const int a = byteAt(file, at), b = byteAt(file, at + 1);
    if ((a == 0xC9 || a == 0xAF) && b == 0x30) kind.shell = ShellKind::IonFile;
    if (a == 0xC9 && (b == 0x01 || b == 0x02)) {
        kind.shell = ShellKind::IonModule;
        kind.origin = "9872";
    }
}

void detectTi83(std::string_view file, ProgramKind& kind) {
    using namespace link_layout;
    const int a = byteAt(file, kBody), b = byteAt(file, kBody + 1);
    if (a == 0x00 && b == 0x01) kind.shell = ShellKind::SosModule;
    if (a == 0x00 && b == 0x18)
        kind.shell = ShellKind::AShellFile;
    else if (b == 0x18 || b == 0x28)
        kind.shell = ShellKind::SosFile;
    if ((a == 0xAF || a == 0xC9) && b == 0x30) kind.shell = ShellKind::IonFile;
    if (a == 0xC9 && (b == 0x01 || b == 0x02)) {
        kind.shell = ShellKind::IonModule;
        kind.origin = "8265";
    }
}

// A hex-text program opens with a digit; a TI-83 Plus one with the token BB 6C.
bool isSquished(std::string_view file, const ProgramKind& kind) {
    using namespace link_layout;
    if (kind.calculator == Calculator::TI83Plus) {
        const std::size_t at = kBody + (kind.plusHeader ? kPlusExtra : 0);
        return !(byteAt(file, at) == 0xBB && byteAt(file, at + 1) == 0x6C);
    }
    const int first = byteAt(file, kBody);
    return !(first >= 0 && std::string_view("ABCDEF0123456789").find(static_cast<char>(first)) != std::string_view::npos);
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
    } else {
        return std::nullopt;
    }
    kind.squished = isSquished(file, kind);
    return kind;
}

std::string kindStatusText(const ProgramKind& kind) {
    static const char* const shellTexts[] = {"",          "      Ash Program",  "      Crash Program",
                                             "      OShell Program", "      SOS Module", "      AShell File",
                                             "      SOS File", "      ION File",     "      ION Module"};
    const char* calculator = kind.calculator == Calculator::TI82   ? "82"
                             : kind.calculator == Calculator::TI83 ? "83"
                                                                   : "83+";
    return std::string("TI-") + calculator + " Program" + shellTexts[static_cast<int>(kind.shell)];
}

}  // namespace kestrel
