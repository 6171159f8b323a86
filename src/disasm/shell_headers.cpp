// Shell headers: the bytes a shell reads before the program's code, each
// written as the field it is.
#include "disasm/decisions.h"

#include <algorithm>

#include "link/flash_application.h"

namespace kestrel {

// Takes the next n bytes, or false when fewer are left: the header then
// stops and the rest is disassembled as usual.
bool Decisions::take(std::size_t n, std::span<const std::uint8_t>& out) {
    if (remaining() < n) return false;
    out = bytes_.subspan(pos_, n);
    return true;
}

void Decisions::headerLine(std::span<const std::uint8_t> bytes, HeaderField field, Address value,
                      std::optional<NameRef> name) {
    map_.pieces.emplace_back(HeaderLine{pc_, {bytes.begin(), bytes.end()}, field, value, name});
    pc_ += static_cast<Address>(bytes.size());
    pos_ += bytes.size();
}

// The jr over a header; its target is Label1.
void Decisions::headerJump(std::span<const std::uint8_t> bytes) {
    const Address target = pc_ + 2 + static_cast<std::int8_t>(bytes[1]);
    headerLine(bytes, HeaderField::JumpOverHeader, target, codeLabelOne(target));
}

void Decisions::shellHeader() {
    const ProgramKind& kind = in_.image.kind;
    if (kind.flashPage == 0) return flashApplicationHeader();
    if (kind.flashPage) return;
    if (kind.calculator == Calculator::TI82) return ti82Description();
    switch (kind.shell) {
    case ShellKind::IonFile:
        // The description of an ION program stands three bytes in; the
        // shell runs the program from the target of its jr nc.
        dataLabel(pc_ + 3, LabelKind::Description);
        if (bytes_.size() >= 3) codeStarts_.push_back(pc_ + 3 + static_cast<std::int8_t>(bytes_[2]));
        headerCode_ = {pc_, pc_ + 1};  // ret or xor a, then the jr nc
        return;
    case ShellKind::IonModule:
        return ionModule();
    case ShellKind::SosModule:
        return sosModule();
    case ShellKind::AShellFile:
        return ashellFile();
    case ShellKind::SosFile:
        return sosFile();
    case ShellKind::Venus:
        return venusProgram();
    case ShellKind::MirageOS:
        return mirageOsProgram();
    case ShellKind::DoorsCS:
        return doorsCsProgram();
    default:
        return;
    }
}

// Every TI-82 program starts with a description ended by a zero byte; the
// code follows it. A CrASH program's signature stands before both.
void Decisions::ti82Description() {
    std::span<const std::uint8_t> signature;
    if (in_.image.beforeOrigin > 0 && take(in_.image.beforeOrigin, signature))
        headerLine(signature, HeaderField::CrashSignature);
    dataLabel(pc_, LabelKind::String);
    for (std::size_t i = pos_; i < bytes_.size(); ++i)
        if (bytes_[i] == 0) {
            codeLabelOne(in_.origin + static_cast<Address>(i) + 1);
            return;
        }
}

void Decisions::ionModule() {
    std::span<const std::uint8_t> b;
    if (!take(1, b)) return;
    headerLine(b, HeaderField::IonModuleReturn);
    if (!take(1, b)) return;
    headerLine(b, HeaderField::IonModuleMarker, b[0]);
}

void Decisions::sosModule() {
    std::span<const std::uint8_t> w;
    if (take(2, w)) headerLine(w, HeaderField::SosModuleMarker);
}

void Decisions::ashellFile() {
    std::span<const std::uint8_t> b, w;
    if (!take(1, b)) return;
    headerLine(b, HeaderField::AShellNop);
    if (!take(2, w)) return;
    headerJump(w);
    if (!take(2, w)) return;
    headerLine(w, HeaderField::Version, wordOf(w));
    if (!take(2, w)) return;
    headerLine(w, HeaderField::Description, wordOf(w), dataLabel(wordOf(w), LabelKind::String));
    // When the jr lands here, the icon and reserved words are code.
    if (known_.code.contains(pc_)) return;
    if (!take(2, w)) return;
    std::optional<NameRef> icon;
    if (wordOf(w) != 0) icon = dataLabel(wordOf(w), LabelKind::Icon);
    headerLine(w, HeaderField::Icon, wordOf(w), icon);
    if (take(2, w) && wordOf(w) == 0) headerLine(w, HeaderField::FutureStuff);
}

void Decisions::sosFile() {
    std::span<const std::uint8_t> b, w;
    if (!take(1, b)) return;
    headerLine(b, HeaderField::SosFileFirst);
    if (!take(2, w)) return;
    headerJump(w);
    if (!take(2, w)) return;
    if (wordOf(w) != 0) {
        // The pointer is stored relative to the origin.
        const Address libraries = wordOf(w) + in_.origin;
        headerLine(w, HeaderField::LibraryPointer, libraries, dataLabel(libraries, LabelKind::String));
    } else {
        headerLine(w, HeaderField::LibrariesNotUsed);
    }
    if (!take(2, w)) return;
    headerLine(w, HeaderField::Description, wordOf(w), dataLabel(wordOf(w), LabelKind::String));
}

// Venus starts a program by its first line, Send(9prgm and the shell's
// name; the code follows it.
void Decisions::venusProgram() {
    std::span<const std::uint8_t> line;
    if (!take(7, line)) return;
    headerLine(line, HeaderField::VenusLauncher);
    codeStart();
}

// MirageOS: ret, .db 1, a 15x15 icon and a zero-ended description; the
// code follows the description.
void Decisions::mirageOsProgram() {
    constexpr std::size_t kIconRows = 15;
    std::span<const std::uint8_t> b;
    if (!take(1, b)) return;
    headerLine(b, HeaderField::MirageOsReturn);
    if (!take(1, b)) return;
    headerLine(b, HeaderField::MirageOsMarker, b[0]);
    if (remaining() < 2 * kIconRows) return;
    iconRows(kIconRows);
    addLabel(pc_, LabelKind::Description);
    descriptionString();
    codeStart();
}

// DoorsCS: xor d, ret, a jr to the code, then the fields the jr leaves room
// for: description, version, icon and library list pointers. A 16x16 icon
// and the description usually follow them.
void Decisions::doorsCsProgram() {
    constexpr std::size_t kIconRows = 16;
    std::span<const std::uint8_t> b, w;
    if (!take(1, b)) return;
    headerLine(b, HeaderField::DoorsCsXor);
    if (!take(1, b)) return;
    headerLine(b, HeaderField::DoorsCsReturn);
    if (!take(2, w)) return;
    const Address code = pc_ + 2 + static_cast<std::int8_t>(w[1]);
    headerJump(w);
    const auto field = [&](HeaderField f, std::optional<LabelKind> pointer) {
        if (pc_ + 2 > code || !take(2, w)) return std::optional<Address>();
        const Address value = wordOf(w);
        std::optional<NameRef> name;
        if (pointer) name = headerPointer(value, *pointer);
        headerLine(w, f, value, name);
        return std::optional<Address>(value);
    };
    const auto description = field(HeaderField::Description, LabelKind::Description);
    if (!description || !field(HeaderField::Version, std::nullopt)) return;
    const auto icon = field(HeaderField::Icon, LabelKind::Icon);
    if (!icon || !field(HeaderField::AleList, LabelKind::String)) return;
    // Each turn takes at least one byte, so the loop ends with the bytes.
    while (pc_ < code && remaining() > 0 && !report_.stopRequested()) {
        if (pc_ == *icon && code - pc_ >= 2 && remaining() >= 2)
            iconRows(std::min<std::size_t>(kIconRows, static_cast<std::size_t>(code - pc_) / 2));
        else if (pc_ == *description)
            descriptionString();
        else
            dataStep();
    }
    if (pc_ == code) codeStart();
}

// A Flash application's header: a line for each field, its signature in
// rows; execution starts right after the end of header. A field that does
// not fit ends the header, and the rest is disassembled as usual.
void Decisions::flashApplicationHeader() {
    constexpr std::size_t kSignatureRow = 16;
    while (!report_.stopRequested()) {
        const auto field = flashFieldAt(rest());
        if (!field) return;
        const bool signature = field->kind == FlashFieldKind::Signature;
        std::span<const std::uint8_t> b;
        // A name is written as a string of its own when it is one; a
        // signature's bytes in rows, the field's value their count.
        const bool name = field->kind == FlashFieldKind::Name &&
                          std::ranges::all_of(rest().subspan(field->headerBytes, field->valueBytes), printable);
        take(field->headerBytes + (signature || name ? 0 : field->valueBytes), b);
        headerLine(b, HeaderField::FlashField, signature ? field->valueBytes : field->value);
        if (name && take(field->valueBytes, b)) headerLine(b, HeaderField::FlashName);
        for (std::size_t left = signature ? field->valueBytes : 0; left > 0; left -= b.size()) {
            take(std::min(left, kSignatureRow), b);
            headerLine(b, HeaderField::FlashSignatureRow);
        }
        if (field->kind == FlashFieldKind::EndOfHeader) return codeStart();
    }
}

// A pointer of a header into the program names a data label there.
std::optional<NameRef> Decisions::headerPointer(Address a, LabelKind kind) {
    if (a < in_.origin || a >= end_) return std::nullopt;
    return dataLabel(a, kind);
}

// An icon, two bytes a row, so that its picture shows in binary.
void Decisions::iconRows(std::size_t rows) {
    std::span<const std::uint8_t> row;
    for (std::size_t i = 0; i < rows && take(2, row); ++i) headerLine(row, HeaderField::IconRow, static_cast<Address>(i));
}

// A description ended by a zero byte, written as data.
void Decisions::descriptionString() {
    while (remaining() > 0) {
        const bool zero = bytes_[pos_] == 0;
        dataStep();
        if (zero) return;
    }
}

// The code after a header: Label1, and code to every walk even when no
// data run has ended before it.
void Decisions::codeStart() {
    if (remaining() == 0) return;
    found_.code.add(pc_);
    if (isLabelled(pc_))
        codeStarts_.push_back(pc_);
    else
        codeLabelOne(pc_);
    dataRun_ = false;
}

}  // namespace kestrel
