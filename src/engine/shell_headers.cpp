/*
 * Writes the shell header at the start of a program as listing and source lines, before the main
 * loop of each pass. shellHeader chooses a handler from CalcSig and ShellKind. Each handler reads
 * header bytes from a copy of the program text, writes one line per field and moves PC past it. It
 * names the pointers it finds Label1, Str n, Icon or Description, through the pass's records,
 * LabelList and, in pass 1, the code and data targets. When the text runs short, a handler stops
 * and puts the unread characters in Window for the main loop.
 */
#include "engine/shell_headers.h"

#include "engine/number_text.h"
#include "engine/output.h"

namespace kestrel {

namespace {

// The little-endian word as an address: "4093" gives "9340".
std::string swapWord(const std::string& w) { return w.substr(2, 2) + w.substr(0, 2); }

// Takes the next n bytes (2n characters) from the header text X, or false
// when X holds fewer: the header then stops and hands the rest back.
bool take(std::string& X, std::size_t n, std::string& out) {
    // Nothing is taken when fewer than n whole bytes remain, so X still holds the leftover
    // characters for the caller to hand back.
    if (X.size() < 2 * n) return false;
    out = X.substr(0, 2 * n);
    X.erase(0, 2 * n);
    return true;
}

// Passes the bytes and text to printit through WorkValue and InstrText, then advances PC by size,
// the byte count of the line.
void headerLine(PassContext& c, const std::string& bytes, const std::string& text, int size) {
    c.s.WorkValue = bytes;
    c.s.InstrText = text;
    printit(c);
    c.s.PC += size;
}

// Names the address in pass 1's data starts and this pass's labels.
void dataRecord(PassContext& c, const std::string& address, const std::string& name) {
    if (c.s.Pass == 1) c.s.DataTargets.append(address);
    c.addRecord(address, name);
    c.s.LabelList.append(address);
}

// Names the code after a header Label1: pass 1's first code target.
void codeRecord(PassContext& c, const std::string& address) {
    State& s = c.s;
    c.addRecord(address, "Label1");
    if (s.Pass == 1) {
        // Clearing first leaves this address as the only code target pass 1 holds at this point.
        s.CodeTargets.clear();
        s.CodeTargets.append(address);
    }
    s.LabelList.append(address);
    // The label stage numbers its labels from ++LabelCount, so the next name it makes is Label2.
    s.LabelCount = 1;
}

// The jr over a header; with labels its target is Label1.
void headerJump(PassContext& c, const std::string& bytes, std::string text) {
    State& s = c.s;
    // The second byte is a signed displacement from the byte after the jr. With PC 9D96, bytes
    // 1805 give 9D96 + 2 + 5 = 9D9D, and FE gives -2, a jump back onto the jr itself.
    const int offset = hexValue(bytes.substr(2, 2));
    const std::int64_t signedOffset = offset < 128 ? offset : offset - 256;
    const std::string target = hex4(s.PC + 2 + signedOffset);
    if (s.Labels == kOn) {
        text += "Label1";
        codeRecord(c, target);
    } else {
        text += "0" + target + "h";
    }
    headerLine(c, bytes, text, 2);
}

// The origin as TASM reads it, for pointers stored relative to it.
std::string originOperand(const State& s) {
    std::string t = hexText(s.Origin);
    // TASM needs a leading digit: an origin of 9D95 gives 9D95h, but C000 gives 0C000h.
    if (std::string("ABCDEF").find(t[0]) != std::string::npos) t.insert(0, "0");
    return t + "h";
}

// The ret and the 01 or 02 byte are written straight into lst and src, not through printit. The
// first byte is not checked, and any second byte other than 01 is written as .db 2.
void ionModule(PassContext& c, std::string X) {
    State& s = c.s;
    c.headerComment += " ION MODULE";
    std::string b;
    // Handing X back through Window lets the main loop disassemble the bytes the header could not
    // take.
    if (!take(X, 1, b)) return void(c.Window = X);
    c.lst += " " + s.PcText + "   C9        ret    " + c.headerComment + kCRLF;
    c.src += "     ret    " + c.headerComment + kCRLF;
    ++s.PC;
    dodapc(s);
    if (!take(X, 1, b)) return void(c.Window = X);
    const bool one = b == "01";
    c.lst += " " + s.PcText + "   " + (one ? "01        .db   1" : "02        .db   2") +
             c.headerComment + kCRLF;
    c.src += std::string(one ? "     .db   1" : "     .db   2") + c.headerComment + kCRLF;
    ++s.PC;
}

// The two header bytes are written as .dw 0100h whatever they hold; checkcalc picks this kind only
// for bytes 00 01.
void sosModule(PassContext& c, std::string X) {
    State& s = c.s;
    c.headerComment += " SOS MODULE";
    std::string w;
    if (!take(X, 2, w)) return void(c.Window = X);
    c.lst += " " + s.PcText + "   0001      .dw 0100h" + c.headerComment + kCRLF;
    c.src += "     .dw 0100h" + c.headerComment + kCRLF;
    s.PC += 2;
}

// AShell header: nop, a jr over the header, then the version, description, icon and a reserved
// word. That is eleven bytes, read from 22 characters.
void ashellFile(PassContext& c, std::string X) {
    State& s = c.s;
    const std::string& hc = c.headerComment;
    std::string b, w;
    if (!take(X, 1, b)) return void(c.Window = X);
    headerLine(c, b, "nop", 1);
    if (!take(X, 2, w)) return void(c.Window = X);
    headerJump(c, w, "jr   ");
    if (!take(X, 2, w)) return void(c.Window = X);
    headerLine(c, w, ".dw  0" + swapWord(w) + "h" + hc + " Version", 2);
    if (!take(X, 2, w)) return void(c.Window = X);
    const std::string desc = swapWord(w);
    if (s.Labels == kOn) {
        dataRecord(c, desc, "Str1");
        ++s.StrCount;
        headerLine(c, w, ".dw  Str1" + hc + " Description", 2);
    } else {
        headerLine(c, w, ".dw  0" + desc + "h" + hc + " Description", 2);
    }
    // When the jr lands here, the icon and reserved words are code.
    if (s.CodeTargets.contains(hex4(s.PC))) return void(c.Window = X);
    if (!take(X, 2, w)) return void(c.Window = X);
    const std::string icon = swapWord(w);
    if (s.Labels != kOn) {
        headerLine(c, w, ".dw  0" + icon + "h" + hc + " Icon", 2);
    } else if (w != "0000") {
        dataRecord(c, icon, "Icon");
        headerLine(c, w, ".dw  Icon", 2);
    } else {
        headerLine(c, w, ".dw  00000h" + hc + " Icon", 2);
    }
    if (!take(X, 2, w)) return void(c.Window = X);
    // A nonzero last word is not header: it goes back through Window to be disassembled as code.
    if (w == "0000")
        headerLine(c, w, ".dw  0" + swapWord(w) + "h    ; Future Stuff?", 2);
    else
        c.Window = w;
}

// SOS header: ccf or xor a, a jr or jr z over the header, a library pointer stored relative to the
// origin, then a description pointer. That is seven bytes, read from 14 characters.
void sosFile(PassContext& c, std::string X) {
    State& s = c.s;
    const std::string& hc = c.headerComment;
    std::string b, w;
    if (!take(X, 1, b)) return void(c.Window = X);
    headerLine(c, b, b == "3F" ? "ccf" : "xor   a", 1);
    if (!take(X, 2, w)) return void(c.Window = X);
    headerJump(c, w, w.substr(0, 2) == "28" ? "jr   z, " : "jr   ");
    if (!take(X, 2, w)) return void(c.Window = X);
    // The library word is an offset from the origin. With origin 9327, bytes 1000 swap to 0010,
    // giving address 9337, written as Str n - 9327h.
    const std::int64_t value = hexValue(swapWord(w));
    if (value != 0) {
        const std::string address = hex4(value + s.Origin);
        const std::string minus = " - " + originOperand(s);
        if (s.Labels == kOn) {
            const std::string name = "Str" + std::to_string(++s.StrCount);
            dataRecord(c, address, name);
            headerLine(c, w, ".dw  " + name + minus + hc + " Pointer to Libraries", 2);
        } else {
            headerLine(c, w, ".dw  0" + address + "h" + minus + hc + " Pointer to Libraries", 2);
        }
    } else {
        headerLine(c, w, ".dw  00000h" + hc + " Libs Not Used", 2);
    }
    if (!take(X, 2, w)) return void(c.Window = X);
    const std::string desc = swapWord(w);
    if (s.Labels == kOn) {
        const std::string name = "Str" + std::to_string(++s.StrCount);
        dataRecord(c, desc, name);
        headerLine(c, w, ".dw  " + name + hc + " Description", 2);
    } else {
        headerLine(c, w, ".dw  0" + desc + "h" + hc + " Description", 2);
    }
}

// Every TI-82 program starts with a description ended by a zero byte.
void ti82Program(PassContext& c) {
    State& s = c.s;
    static const char* const comments[] = {"", " ; Ash Program", " ; Crash Program",
                                           " ; OShell Program"};
    if (s.ShellKind >= 1 && s.ShellKind <= 3) {
        const std::string line = std::string(comments[s.ShellKind]) + "\r" + kCRLF;
        c.src += line;
        c.lst += line;
    }
    const std::string origin = hex4(s.PC);
    if (s.Labels == kOn) dataRecord(c, origin, "Str" + std::to_string(++s.StrCount));
    std::size_t count = 0;
    bool zeroFound = false;
    // Counts the bytes up to and including the first 00. For text 414200C9 the count is 3, so the
    // code after the description starts at PC + 3.
    for (std::size_t i = 0; i < c.program.size(); i += 2) {
        ++count;
        if (c.program.compare(i, 2, "00") == 0) {
            zeroFound = true;
            break;
        }
    }
    // Without a zero byte there is no code after the description to name.
    if (s.Labels == kOn && zeroFound) codeRecord(c, hex4(s.PC + static_cast<std::int64_t>(count)));
    // The main loop then starts from the first character of the program text, so the description
    // itself is disassembled too.
    c.readPos = 0;
}

}  // namespace

// Kinds with no case here write no header and leave the program text unread. Each readChars count
// is twice the header's length in bytes.
void shellHeader(PassContext& c) {
    const State& s = c.s;
    const std::string& sig = s.CalcSig;
    const int kind = s.ShellKind;
    if (sig == "82") return ti82Program(c);
    if ((sig == "8p" && kind == 1) || (sig == "83" && kind == 4)) {
        // The description of an ION program stands three bytes in.
        dataRecord(c, hex4(static_cast<std::int64_t>(s.PC) + 3), "Description");
        return;
    }
    if ((sig == "8p" && kind == 2) || (sig == "83" && kind == 5)) return ionModule(c, c.readChars(4));
    if (sig != "83") return;
    if (kind == 1) return sosModule(c, c.readChars(4));
    if (kind == 2) return ashellFile(c, c.readChars(22));
    if (kind == 3) return sosFile(c, c.readChars(14));
}

}  // namespace kestrel
