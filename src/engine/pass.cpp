#include "engine/pass.h"

#include "engine/data_step.h"
#include "engine/files.h"
#include "run/yield.h"
#include "engine/number_text.h"
#include "engine/output.h"
#include "engine/pass_context.h"
#include "engine/shell_headers.h"
#include "engine/symbol_stages.h"

namespace kestrel {

std::string outputFolder(const State& s) {
    return s.Paths.outputDir.empty() ? s.InputDir : s.Paths.outputDir;
}

std::string PassContext::readChars(std::size_t n) {
    const std::string piece = program.substr(std::min(readPos, program.size()), n);
    readPos += piece.size();
    return piece;
}

namespace {

// Characters from (1-based) position p on, fewer when the text is shorter.
std::string chars(const std::string& text, std::size_t p, std::size_t n) {
    return p - 1 < text.size() ? text.substr(p - 1, n) : std::string();
}

std::string rendered(State& s, const std::string& digits) {
    s.DataText = digits;
    whattype(s);
    return s.DataText;
}

// A signed index displacement: "+" and the byte, or "-" and its magnitude.
std::string displacement(State& s, const std::string& digits, std::string& sign) {
    s.HexText = digits;
    hextodec(s);
    std::string d = digits;
    sign = "+";
    if (s.DecValue > 127) {
        d = hexText(256 - s.DecValue);
        sign = "-";
    }
    return rendered(s, d);
}

// The first row matching the window, or null. In pass 2 an address that
// pass 1 found to start data, or any address while a data run goes on,
// matches no row.
const OpcodeRow* lookup(PassContext& c) {
    State& s = c.s;
    const auto bucket = c.table.byFirstByte.find(c.Window.substr(0, 2));
    if (bucket == c.table.byFirstByte.end()) return nullptr;
    for (const std::size_t i : bucket->second) {
        const OpcodeRow& row = c.table.rows[i];
        // An instruction cut off by the end of the program is not one: its
        // bytes are written as data, so the source gives back what is there.
        if (c.Window.size() < 2 * static_cast<std::size_t>(row.length)) continue;
        std::string key = c.Window.substr(0, row.opcode.size());
        if (row.length == 4 && row.opcode.size() == 6 && row.indexPos > 0)
            key = c.Window.substr(0, 4) + chars(c.Window, 7, 2);  // skip the displacement
        if (s.Pass == 2 && s.PcText != c.LastTested) {
            s.IsData = s.DataTargets.contains(s.PcText) ? kOn : kOff;
            c.LastTested = s.PcText;
            if (s.IsData == kOn || c.LineOpen || s.DataRun != 0) return nullptr;
        }
        s.DataItems = 0;
        if (row.opcode == key) return &row;
    }
    return nullptr;
}

bool containsJrOrDjnz(const std::string& text) {
    return text.find("djnz") != std::string::npos || text.find("jr") != std::string::npos;
}

// The relative form that needs no label: "jr   nz, 09D95h    ;254".
void absoluteRelativeForm(State& s, std::string& lineText, int offset) {
    const auto p = lineText.find('0');
    if (p == std::string::npos) return;
    lineText = lineText.substr(0, p) + "0" + s.LoText + "h    ;" + std::to_string(offset);
}

// A TI-83 Plus program calls the system with rst 28h followed by the
// call's address: that word is written as one ".dw" line, named from the
// include file where it can be.
void systemCall(PassContext& c) {
    State& s = c.s;
    if (s.SysCalls != kOn || s.CalcSig != "8p") return;
    const std::size_t tail = (c.atEnd() && s.Squished == kOn && s.PlusHeader == 1) ? 2 : 0;
    if (c.Window.size() < 4 + tail) return;
    const std::string word = c.Window.substr(0, 4);
    const std::string address = word.substr(2, 2) + word.substr(0, 2);
    const auto name = equateName(c, address + "h");
    const std::string operand = name ? *name : "0" + address + "h";
    dodapc(s);
    c.lst += " " + s.PcText + "   " + word + "      .dw  " + operand + kCRLF;
    c.src += "     .dw  " + operand + kCRLF;
    c.Window.erase(0, 4);
    s.PC += 2;
}

void renderAndPrint(PassContext& c, const OpcodeRow& row) {
    State& s = c.s;
    const int N = row.length;
    ++c.TotalOpcodes;
    c.ByteField = row.opcode;
    c.Consumed = row.opcode.size();
    c.LineText = row.lowered;
    s.PC += N;
    s.LoText.clear();
    s.HiText.clear();
    std::string& text = c.LineText;
    const std::string& w = c.Window;

    if (row.indexPos > 0 && N == 4) {  // four-byte index forms
        std::string sign;
        const std::string disp = displacement(s, chars(w, 5, 2), sign);
        const auto head = text.substr(0, row.indexPos);
        if (row.commaPos > 0) {  // ld (ix+d),n
            const std::string value = rendered(s, chars(w, 7, 2));
            text = head + sign + disp + "), " + value;
            c.ByteField = w.substr(0, 8);
            c.Consumed = 8;
        } else if (c.Consumed == 6) {  // the DDCB and FDCB forms
            c.ByteField = w.substr(0, 8);
            text = head + sign + disp + ")";
            c.Consumed = 8;
        }
    }

    if (c.Consumed != 8) {
        auto takeL = [&] { s.LoText = chars(w, c.Consumed + 1, 2); };
        auto takeH = [&] { s.HiText = chars(w, c.Consumed + 3, 2); };
        if (row.parenPos > 0) {
            const auto open = static_cast<std::size_t>(row.parenPos);  // the "(" of "(*)"
            takeL();
            if (N <= 2) {
                text = text.substr(0, open) + rendered(s, s.LoText) + chars(text, open + 2, std::string::npos);
                c.Consumed += 2;
            } else {
                takeH();
                text = text.substr(0, open) + "0" + s.HiText + s.LoText + "h" +
                       chars(text, open + 2, std::string::npos);
                c.Consumed += 4;
            }
        } else if (row.blankPos > 0) {
            const auto head = text.substr(0, row.blankPos);
            takeL();
            if (N >= 3) {
                takeH();
                text = head + "0" + s.HiText + s.LoText + "h";
                c.Consumed += 4;
            } else if (containsJrOrDjnz(text)) {
                text = head + "0" + s.LoText + "h";
                c.Consumed += 2;
            } else {
                text = head + rendered(s, s.LoText);
                c.Consumed += 2;
            }
        } else if (row.indexPos > 0) {  // three-byte index forms
            takeL();
            std::string sign;
            const std::string disp = displacement(s, s.LoText, sign);
            text = text.substr(0, row.indexPos) + sign + disp + chars(text, row.indexPos + 2, 6);
            c.Consumed += 2;
        } else if (row.commaPos > 0) {
            const auto head = text.substr(0, row.commaPos);
            takeL();
            if (N >= 3) {
                takeH();
                if (hexValue(s.HiText + s.LoText) < 256)
                    text = head + " " + rendered(s, s.LoText);
                else
                    text = head + " 0" + s.HiText + s.LoText + "h";
                c.Consumed += 4;
            } else if (containsJrOrDjnz(text)) {
                text = head + " 0" + s.LoText + "h";
                c.Consumed += 2;
            } else {
                text = head + " " + rendered(s, s.LoText);
                c.Consumed += 2;
            }
        } else if (N >= 3) {
            takeH();
            c.Consumed += 2;
        }
        c.ByteField += s.LoText + s.HiText;
    }

    if (row.indexPos == 0) {
        const bool relative = c.relativeList.position(w.substr(0, 2)) > 0;
        int offset = 0;
        if (relative) {
            offset = hexValue(s.LoText);
            const std::int64_t target = offset < 128 ? s.PC + offset : s.PC - (256 - offset);
            s.LoText = hex4(target);
            if (s.Labels == 0) absoluteRelativeForm(s, text, offset);
        }
        equateStage(c, relative);
        bool named = c.EquateFound;
        if (s.Labels == kOn && !c.EquateFound) named = labelStage(c, relative);
        // A relative jump that nothing names is written as an address, so
        // the source assembles back to the same offset.
        if (relative && s.Labels == kOn && !named) absoluteRelativeForm(s, text, offset);
    }

    printInstruction(c);

    c.Window.erase(0, c.Consumed);
    if (c.ByteField == "EF") systemCall(c);
}

// The listing and the source go to their files in pieces of about this
// size, so that the texts of a large program are never held whole.
constexpr std::size_t kOutputPiece = 1 << 16;

void writeOutputs(PassContext& c) {
    const std::string folder = outputFolder(c.s);
    appendFile(folder + c.s.ListFile, c.lst);
    appendFile(folder + c.s.DisassembledFile, c.src);
    c.lst.clear();
    c.src.clear();
}

// Returns false when a stop request ended the pass.
bool mainLoop(PassContext& c) {
    State& s = c.s;
    // A squished program in a TI-83 Plus file keeps one checksum byte at
    // its end, which is never decoded.
    const std::size_t tail = (s.Squished == kOn && s.PlusHeader == 1) ? 2 : 0;
    s.YieldCount = 0;
    // Bytes that a shell header handed back are decoded even when the
    // header read the program to its end.
    while (!c.atEnd() || c.Window.size() > tail) {
        yieldStep(s, c.host);
        while (!c.atEnd() && c.Window.size() < 10) c.Window += c.readChars(2);
        do {
            if (s.StopRequested == kOn) return false;
            dodapc(s);
            if (!c.LineOpen) listingLineStart(c);
            if (const OpcodeRow* row = lookup(c))
                renderAndPrint(c, *row);
            else
                dataStep(c);
        } while (c.atEnd() && c.Window.size() > tail);
        if (c.lst.size() > kOutputPiece) writeOutputs(c);
    }
    return true;
}

std::int64_t halfRoundedToEven(std::size_t length) {
    const auto half = static_cast<std::int64_t>(length / 2);
    return (length % 2 == 1 && half % 2 == 1) ? half + 1 : half;
}

}  // namespace

void dis(State& s, Host& host, const OpcodeIndex& table, EquateSource& equates) {
    PassContext c(s, host, table, equates);
    s.DataRun = 0;
    s.DataItems = 0;
    s.LabelList.clear();
    s.IsData = 0;
    s.InString = 0;
    c.callJumpList = OpcodeList(kCallJumpList);
    c.relativeList = OpcodeList(kRelativeList);
    c.loadList = OpcodeList(kLoadList);
    if (s.FindDb == 0) {  // loads of addresses then get Label names like jumps
        c.callJumpList = OpcodeList(std::string(kCallJumpList) + " " + kLoadList);
        c.loadList = OpcodeList();
    }

    const std::string labelsPath = s.Paths.workDir + "labels.dat";
    const std::string equatesPath = s.Paths.workDir + "equates.dat";
    writeFile(labelsPath, "");
    writeFile(equatesPath, "");
    dodapc(s);
    s.LabelCount = 0;
    s.StrCount = 0;
    host.setCaption("Kestrel ...Working");

    c.program = readFile(s.Paths.tempDir + "temp.dat");
    const std::string folder = outputFolder(s);
    writeFile(folder + s.ListFile, "");
    writeFile(folder + s.DisassembledFile, "");
    c.lst.reserve(kOutputPiece + kOutputPiece / 4);
    c.src.reserve(kOutputPiece + kOutputPiece / 4);
    s.EndAddress = s.Origin + halfRoundedToEven(c.program.size());
    c.headerComment = "       ;";

    shellHeader(c);
    if (mainLoop(c)) endOfPass(c);

    writeOutputs(c);
    std::string labels;
    // An address past FFFF has more than four digits; a blank then tells
    // where its name begins.
    for (const auto& [address, name] : c.labelRecords)
        labels += address + (address.size() > 4 ? " " : "") + name + kCRLF;
    writeFile(labelsPath, labels);
    std::string used;
    for (const std::string& line : c.equateLines) used += line + kCRLF;
    writeFile(equatesPath, used);
    host.setProgressLine("");
}

}  // namespace kestrel
