/*
 * Holds the shell table and looks rows up by opening bytes or by kind and calculator. Each opening
 * is a list of OpeningByte, where one() allows a single value and either() two; a row matches when
 * the program's bytes begin with its opening or its otherOpening. IonFile and IonModule each have
 * a TI-83 and a TI-83 Plus row with different openings and origins, so every lookup filters by
 * calculator first. systemCallForms overlays a row's own system-call forms on the model's.
 */
#include "link/shells.h"

#include <algorithm>

namespace kestrel {

namespace {

// Storing the value twice lets the match test accept value or alternative without a special case
// for single bytes.
constexpr OpeningByte one(std::uint8_t value) { return {value, value}; }
constexpr OpeningByte either(std::uint8_t value, std::uint8_t alternative) { return {value, alternative}; }

constexpr OpeningByte kAsh[] = {one(0xD9), one(0x00), one(0x30)};
constexpr OpeningByte kCrash[] = {one(0xD5), one(0x00), one(0x11)};
constexpr OpeningByte kOShell[] = {one(0xFE), one(0x82), one(0x0F)};
// The launcher line "Send(9prgm" theta "V" that starts Venus.
constexpr OpeningByte kVenus[] = {one(0xE7), one(0x39), one(0x5F), one(0x5B), one(0x56), one(0x3F), one(0x00)};
constexpr OpeningByte kIonFile[] = {either(0xAF, 0xC9), one(0x30)};
constexpr OpeningByte kTi83IonModule[] = {one(0xC9), either(0x01, 0x02)};
constexpr OpeningByte kSosModule[] = {one(0x00), one(0x01)};
constexpr OpeningByte kAShellFile[] = {one(0x00), one(0x18)};
// SOS: ccf or xor a, then a jr over the header (jr z after xor a).
constexpr OpeningByte kSosFile[] = {either(0x3F, 0xAF), one(0x18)};
constexpr OpeningByte kSosFileJrZ[] = {one(0xAF), one(0x28)};
constexpr OpeningByte kMirageOs[] = {one(0xC9), one(0x01)};
constexpr OpeningByte kTi83PlusIonModule[] = {one(0xC9), one(0x02)};
constexpr OpeningByte kDoorsCs[] = {one(0xAA), one(0xC9), one(0x18)};  // xor d, ret, jr

using enum ShellKind;
constexpr Calculator kTi82 = Calculator::TI82, kTi83 = Calculator::TI83, kTi83Plus = Calculator::TI83Plus;

// shellOpening returns the first matching row, so order counts where openings could overlap. For
// the TI-83, bytes AF 28 miss IonFile and SosFile's opening and match SosFile's otherOpening.
// Crash is the only row with signatureInProgram set and with system-call forms of its own.
constexpr Shell kShells[] = {
    {Ash, kTi82, kAsh, {}, {}, "Ash Program", {}, 0, false, {}},
    {Crash, kTi82, kCrash, {}, {}, "Crash Program", {}, 0, true, {{}, 0x8D74, {}, true}},
    // OShell keeps one byte more before the checksum.
    {OShell, kTi82, kOShell, {}, "0", "OShell Program", "oshell.inc", 1, false, {}},
    {Venus, kTi83, kVenus, {}, "9329", "Venus Program", {}, 0, false, {}},
    {IonFile, kTi83, kIonFile, {}, {}, "ION File", {}, 0, false, {}},
    {IonModule, kTi83, kTi83IonModule, {}, "8265", "ION Module", {}, 0, false, {}},
    {SosModule, kTi83, kSosModule, {}, {}, "SOS Module", {}, 0, false, {}},
    {AShellFile, kTi83, kAShellFile, {}, {}, "AShell File", {}, 0, false, {}},
    {SosFile, kTi83, kSosFile, kSosFileJrZ, {}, "SOS File", {}, 0, false, {}},
    {IonFile, kTi83Plus, kIonFile, {}, {}, "ION File", {}, 0, false, {}},
    {MirageOS, kTi83Plus, kMirageOs, {}, {}, "MirageOS Program", {}, 0, false, {}},
    {IonModule, kTi83Plus, kTi83PlusIonModule, {}, "9872", "ION Module", {}, 0, false, {}},
    {DoorsCS, kTi83Plus, kDoorsCs, {}, {}, "DoorsCS Program", {}, 0, false, {}},
};

bool opensWith(std::span<const std::uint8_t> bytes, std::span<const OpeningByte> opening) {
    // Without the empty test, two empty ranges compare equal and every row lacking an otherOpening
    // would match any bytes. The length test also keeps bytes.first in range.
    if (opening.empty() || bytes.size() < opening.size()) return false;
    // Only the opening's length is compared; AA C9 18 05 matches DoorsCS.
    return std::ranges::equal(opening, bytes.first(opening.size()), [](const OpeningByte& o, std::uint8_t b) {
        return b == o.value || b == o.alternative;
    });
}

}  // namespace

std::span<const Shell> shells() { return kShells; }

const Shell* shellOpening(Calculator calculator, std::span<const std::uint8_t> bytes) {
    for (const Shell& shell : kShells)
        if (shell.calculator == calculator && (opensWith(bytes, shell.opening) || opensWith(bytes, shell.otherOpening)))
            return &shell;
    return nullptr;
}

// There is at most one row per kind and calculator, and none for ShellKind::None, so None yields
// nullptr.
const Shell* shellRow(Calculator calculator, ShellKind kind) {
    for (const Shell& shell : kShells)
        if (shell.calculator == calculator && shell.kind == kind) return &shell;
    return nullptr;
}

SystemCallForms systemCallForms(Calculator calculator, ShellKind kind) {
    SystemCallForms forms = calculatorModel(calculator).systemCalls;
    const Shell* shell = shellRow(calculator, kind);
    if (!shell) return forms;
    const SystemCallForms& more = shell->systemCalls;
    // A field of the row that tests false keeps the model's value; callsRoutines is ORed, so a
    // shell can turn it on but never off.
    if (more.restartVector) forms.restartVector = more.restartVector;
    if (more.callAddress) forms.callAddress = more.callAddress;
    if (more.jumpAddress) forms.jumpAddress = more.jumpAddress;
    forms.callsRoutines = forms.callsRoutines || more.callsRoutines;
    return forms;
}

}  // namespace kestrel
