// Shell headers: the bytes a shell reads before the program's code, each
// written as the field it is.
#include "disasm/pass.h"

namespace kestrel {

namespace {
std::uint16_t wordOf(std::span<const std::uint8_t> w) { return static_cast<std::uint16_t>(w[0] | (w[1] << 8)); }
}  // namespace

// Takes the next n bytes, or false when fewer are left: the header then
// stops and the rest is disassembled as usual.
bool Pass::take(std::size_t n, std::span<const std::uint8_t>& out) {
    if (remaining() < n) return false;
    out = bytes_.subspan(pos_, n);
    return true;
}

void Pass::headerLine(std::span<const std::uint8_t> bytes, HeaderField field, Address value,
                      std::optional<NameRef> name) {
    listing_.lines.emplace_back(HeaderLine{pc_, {bytes.begin(), bytes.end()}, field, value, name});
    pc_ += static_cast<Address>(bytes.size());
    pos_ += bytes.size();
}

// The jr over a header; with labels its target is Label1.
void Pass::headerJump(std::span<const std::uint8_t> bytes) {
    const Address target = pc_ + 2 + static_cast<std::int8_t>(bytes[1]);
    std::optional<NameRef> name;
    if (opt_.labels) name = codeLabelOne(target);
    headerLine(bytes, HeaderField::JumpOverHeader, target, name);
}

void Pass::shellHeader() {
    const ProgramKind& kind = in_.image.kind;
    if (kind.calculator == Calculator::TI82) return ti82Description();
    switch (kind.shell) {
    case ShellKind::IonFile:
        // The description of an ION program stands three bytes in.
        dataLabel(pc_ + 3, LabelKind::Description);
        return;
    case ShellKind::IonModule:
        return ionModule();
    case ShellKind::SosModule:
        return sosModule();
    case ShellKind::AShellFile:
        return ashellFile();
    case ShellKind::SosFile:
        return sosFile();
    default:
        return;
    }
}

// Every TI-82 program starts with a description ended by a zero byte; the
// code follows it.
void Pass::ti82Description() {
    const ShellKind shell = in_.image.kind.shell;
    if (shell == ShellKind::Ash || shell == ShellKind::Crash || shell == ShellKind::OShell) {
        listing_.lines.emplace_back(ShellCommentLine{shell});
        listing_.lines.emplace_back(BlankLine{});
    }
    if (!opt_.labels) return;
    dataLabel(pc_, LabelKind::String, ++stringCount_);
    for (std::size_t i = 0; i < bytes_.size(); ++i)
        if (bytes_[i] == 0) {
            codeLabelOne(pc_ + static_cast<Address>(i) + 1);
            return;
        }
}

void Pass::ionModule() {
    std::span<const std::uint8_t> b;
    if (!take(1, b)) return;
    headerLine(b, HeaderField::IonModuleReturn);
    if (!take(1, b)) return;
    headerLine(b, HeaderField::IonModuleMarker, b[0]);
}

void Pass::sosModule() {
    std::span<const std::uint8_t> w;
    if (take(2, w)) headerLine(w, HeaderField::SosModuleMarker);
}

void Pass::ashellFile() {
    std::span<const std::uint8_t> b, w;
    if (!take(1, b)) return;
    headerLine(b, HeaderField::AShellNop);
    if (!take(2, w)) return;
    headerJump(w);
    if (!take(2, w)) return;
    headerLine(w, HeaderField::Version, wordOf(w));
    if (!take(2, w)) return;
    std::optional<NameRef> description;
    if (opt_.labels) description = dataLabel(wordOf(w), LabelKind::String, ++stringCount_);
    headerLine(w, HeaderField::Description, wordOf(w), description);
    // When the jr lands here, the icon and reserved words are code.
    if (targets_.code.contains(pc_)) return;
    if (!take(2, w)) return;
    std::optional<NameRef> icon;
    if (opt_.labels && wordOf(w) != 0) icon = dataLabel(wordOf(w), LabelKind::Icon);
    headerLine(w, HeaderField::Icon, wordOf(w), icon);
    if (take(2, w) && wordOf(w) == 0) headerLine(w, HeaderField::FutureStuff);
}

void Pass::sosFile() {
    std::span<const std::uint8_t> b, w;
    if (!take(1, b)) return;
    headerLine(b, HeaderField::SosFileFirst);
    if (!take(2, w)) return;
    headerJump(w);
    if (!take(2, w)) return;
    if (wordOf(w) != 0) {
        // The pointer is stored relative to the origin.
        const Address libraries = wordOf(w) + in_.origin;
        std::optional<NameRef> name;
        if (opt_.labels) name = dataLabel(libraries, LabelKind::String, ++stringCount_);
        headerLine(w, HeaderField::LibraryPointer, libraries, name);
    } else {
        headerLine(w, HeaderField::LibrariesNotUsed);
    }
    if (!take(2, w)) return;
    std::optional<NameRef> description;
    if (opt_.labels) description = dataLabel(wordOf(w), LabelKind::String, ++stringCount_);
    headerLine(w, HeaderField::Description, wordOf(w), description);
}

}  // namespace kestrel
