/*
 * Picks a program's shell from its opening bytes and sets the origin text the kind will carry.
 * TI-82 programs are told by the three signature bytes before them; TI-83 and TI-83 Plus programs
 * by fixed patterns tried in order, the first match winning. byteAt yields -1 past the end, so an
 * opening shorter than a pattern fails that pattern instead of reading out of range.
 */
#include "link/shell_kind.h"

#include <algorithm>

namespace kestrel {

namespace {

// The byte at i, or -1 past the end.
int byteAt(std::span<const std::uint8_t> bytes, std::size_t i) { return i < bytes.size() ? bytes[i] : -1; }

// Compares from the first byte on; a -1 from byteAt never equals a byte value, so a too-short
// opening never matches.
bool opensWith(std::span<const std::uint8_t> bytes, std::initializer_list<int> expected) {
    std::size_t i = 0;
    return std::all_of(expected.begin(), expected.end(), [&](int b) { return byteAt(bytes, i++) == b; });
}

ShellKind ti83PlusShell(std::span<const std::uint8_t> opening) {
    const int a = byteAt(opening, 0), b = byteAt(opening, 1);
    if ((a == 0xC9 || a == 0xAF) && b == 0x30) return ShellKind::IonFile;
    if (a == 0xC9 && b == 0x01) return ShellKind::MirageOS;
    if (a == 0xC9 && b == 0x02) return ShellKind::IonModule;
    if (opensWith(opening, {0xAA, 0xC9, 0x18})) return ShellKind::DoorsCS;  // xor d, ret, jr
    return ShellKind::None;
}

ShellKind ti83Shell(std::span<const std::uint8_t> opening) {
    // The launcher line "Send(9prgm" theta "V" that starts Venus.
    if (opensWith(opening, {0xE7, 0x39, 0x5F, 0x5B, 0x56, 0x3F, 0x00})) return ShellKind::Venus;
    const int a = byteAt(opening, 0), b = byteAt(opening, 1);
    // AF and C9 followed by 30 are claimed here first, so AF is read as SOS only when 18 or 28
    // comes next.
    if ((a == 0xAF || a == 0xC9) && b == 0x30) return ShellKind::IonFile;
    if (a == 0xC9 && (b == 0x01 || b == 0x02)) return ShellKind::IonModule;
    if (a == 0x00 && b == 0x01) return ShellKind::SosModule;
    if (a == 0x00 && b == 0x18) return ShellKind::AShellFile;
    // SOS: ccf or xor a, then a jr over the header (jr z after xor a).
    if ((a == 0x3F || a == 0xAF) && b == 0x18) return ShellKind::SosFile;
    if (a == 0xAF && b == 0x28) return ShellKind::SosFile;
    return ShellKind::None;
}

}  // namespace

void detectTi82Shell(std::string_view signature, ProgramKind& kind) {
    using namespace std::literals;
    // The origin is set before any test, so a signature matching none of the three still gets
    // "9104" while kind.shell keeps whatever it held.
    kind.origin = "9104";
    const auto is = [&](std::string_view s) { return signature.substr(0, 3) == s; };
    // The sv literals keep their embedded zero byte; a plain char pointer would end the view at
    // it. A signature shorter than three bytes gives a shorter substr and matches nothing.
    if (is("\xD9\x00\x30"sv)) kind.shell = ShellKind::Ash;
    if (is("\xD5\x00\x11"sv)) kind.shell = ShellKind::Crash;
    if (is("\xFE\x82\x0F"sv)) {
        kind.shell = ShellKind::OShell;
        kind.origin = "0";
    }
}

void detectShell(std::span<const std::uint8_t> opening, ProgramKind& kind) {
    if (kind.calculator == Calculator::TI83Plus) {
        kind.shell = ti83PlusShell(opening);
        // Every TI-83 Plus result, None included, sets the origin.
        kind.origin = kind.shell == ShellKind::IonModule ? "9872" : "9D95";
        return;
    }
    // On the TI-83 only IonModule and Venus change the origin; every other result leaves
    // kind.origin as it came in.
    kind.shell = ti83Shell(opening);
    if (kind.shell == ShellKind::IonModule) kind.origin = "8265";
    if (kind.shell == ShellKind::Venus) kind.origin = "9329";
}

bool opensTi83PlusShell(std::span<const std::uint8_t> opening) { return ti83PlusShell(opening) != ShellKind::None; }

}  // namespace kestrel
