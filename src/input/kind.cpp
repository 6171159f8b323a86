/*
 * Identifies the calculator and shell of a link file from bytes at fixed offsets. The two
 * characters at offset 4 give CalcSig and those at 6 give SigTail. The bytes from offset 72 on
 * match a shell's opening instructions. A recognised shell may set the origin text, and the host
 * is told when OrgText changes. The status line then names the calculator and shell.
 */
#include "input/kind.h"

#include <algorithm>
#include <cctype>

#include "engine/files.h"

namespace kestrel {

namespace {
bool endsWith8xp(const std::string& name) {
    if (name.size() < 3) return false;
    std::string tail = name.substr(name.size() - 3);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == "8xp";
}
}  // namespace

void checkcalc(State& s, Host& host) {
    std::string file;
    if (!tryReadFile(s.InputDir + s.InputName, file) || file.empty()) {
        s.CalcSig = fixedSig("");
        return;
    }
    // Bytes past the end of a short file match no signature.
    auto at = [&](std::size_t i) { return i < file.size() ? static_cast<unsigned char>(file[i]) : -1; };
    auto text = [&](std::size_t i) { return i < file.size() ? file.substr(i, 2) : std::string(); };
    s.CalcSig = fixedSig(text(4));
    s.SigTail = fixedSig(text(6));
    // With PlusHeader set, the shell bytes sit two further in, at 76 and 77 rather than 74 and 75.
    s.PlusHeader = s.SigTail != "**" ? 1 : 0;
    s.ShellKind = 0;
    std::string shellText;
    const std::string originBefore = s.OrgText;

    // Other signatures keep ShellKind 0 and return before CalcName or the status line is set.
    if (s.CalcSig != "83" && s.CalcSig != "82") return;
    if (s.CalcSig == "82") {
        s.OrgText = "9104";
        // The tests run in order and a later match overrides an earlier one; an OShell program
        // also sets the origin text to 0.
        if (at(72) == 0xD9 && at(73) == 0x00 && at(74) == 0x30) {
            s.ShellKind = 1;
            shellText = "      Ash Program";
        }
        if (at(72) == 0xD5 && at(73) == 0x00 && at(74) == 0x11) {
            s.ShellKind = 2;
            shellText = "      Crash Program";
        }
        if (at(72) == 0xFE && at(73) == 0x82 && at(74) == 0x0F) {
            s.ShellKind = 3;
            shellText = "      OShell Program";
            s.OrgText = "0";
        }
    } else if (endsWith8xp(s.InputName)) {
        // TI-83 Plus files carry two more header bytes, and every assembly
        // program opens with a two-byte token before its code.
        s.CalcSig = "8p";
        s.OrgText = "9D95";
        const int a = s.SigTail != "**" ? at(76) : at(74);
        const int b = s.SigTail != "**" ? at(77) : at(75);
        if ((a == 0xC9 || a == 0xAF) && b == 0x30) {
            s.ShellKind = 1;
            shellText = "      ION File";
        }
        if (a == 0xC9 && (b == 0x01 || b == 0x02)) {
            s.ShellKind = 2;
            shellText = "      ION Module";
            s.OrgText = "9872";
        }
    } else {
        // Later tests override earlier ones: 00 18 is AShell, because the else-if then skips SOS
        // File; C9 18 is SOS File; and C9 01 ends as ION Module.
        const int a = at(72), b = at(73);
        if (a == 0x00 && b == 0x01) {
            s.ShellKind = 1;
            shellText = "      SOS Module";
        }
        if (a == 0x00 && b == 0x18) {
            s.ShellKind = 2;
            shellText = "      AShell File";
        } else if (b == 0x18 || b == 0x28) {
            s.ShellKind = 3;
            shellText = "      SOS File";
        }
        if ((a == 0xAF || a == 0xC9) && b == 0x30) {
            s.ShellKind = 4;
            shellText = "      ION File";
        }
        if (a == 0xC9 && (b == 0x01 || b == 0x02)) {
            s.ShellKind = 5;
            shellText = "      ION Module";
            s.OrgText = "8265";
        }
    }
    // The 8p signature is shown to the user as 83+.
    s.CalcName = s.CalcSig == "8p" ? "83+" : s.CalcSig;
    if (s.OrgText != originBefore) host.originChanged();
    host.setStatus("TI-" + s.CalcName + " Program" + shellText);
}

}  // namespace kestrel
