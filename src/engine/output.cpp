/*
 * Writes the lines of one pass into the listing text c.lst and the source text c.src in the pass
 * context. An instruction line first ends any open ".db" line, closing an open string, and starts
 * a fresh address prefix. printit writes shell header lines from the run state. endOfPass ends the
 * last data line, writes the closing address line and a trailer with the opcode and data counts
 * and a timestamp.
 */
#include "engine/output.h"

#include <cstdlib>
#include <ctime>

#include "engine/number_text.h"

namespace kestrel {

namespace {
std::string padding(const std::string& byteField) {
    // This pads the byte field to ten columns so the instruction text lines up: "3E05" gets six
    // blanks.
    return std::string(byteField.size() < 10 ? 10 - byteField.size() : 10, ' ');
}
}  // namespace

void listingLineStart(PassContext& c) { c.lst += " " + c.s.PcText + "   "; }

void printInstruction(PassContext& c) {
    // While a ".db" line is open, no address prefix was written for this instruction, so one is
    // written once that line has ended.
    if (c.LineOpen) {
        if (c.s.InString == kOn) {
            c.lst += '"';
            c.src += '"';
            c.s.InString = 0;
        }
        c.lst += kCRLF;
        c.src += kCRLF;
        c.LineOpen = false;
        listingLineStart(c);
    }
    c.lst += c.ByteField + padding(c.ByteField) + c.LineText + kCRLF;
    // The source gets five blanks in place of the listing's address and bytes.
    c.src += "     " + c.LineText + kCRLF;
}

void printit(PassContext& c) {
    // PcText is worked out from PC first, so the line shows the current address.
    dodapc(c.s);
    const std::string& w = c.s.WorkValue;
    c.lst += " " + c.s.PcText + "   " + w + std::string(w.size() < 10 ? 10 - w.size() : 0, ' ');
    c.lst += c.s.InstrText + kCRLF;
    c.src += "     " + c.s.InstrText + kCRLF;
}

std::string trailerTimestamp() {
    char buf[64];
    // A SOURCE_DATE_EPOCH that is not wholly a decimal number, such as "12abc", is ignored, and
    // local time is used.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        const long long t = std::strtoll(epoch, &end, 10);
        if (end && *end == '\0') {
            const std::time_t when = static_cast<std::time_t>(t);
            std::tm tm{};
            gmtime_r(&when, &tm);
            std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
            return buf;
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm);
    std::string text = buf;
    if (text.size() >= 5) text.insert(text.size() - 2, ":");  // +0100 -> +01:00
    return text;
}

void endOfPass(PassContext& c) {
    if (c.s.InString == kOn) {
        c.src += std::string("\"") + kCRLF;
        c.lst += std::string("\"") + kCRLF;
    } else if (c.LineOpen) {
        c.src += std::string("\r") + kCRLF;
        c.lst += std::string("\r") + kCRLF;
    }
    // The end-address line is the address after the last byte with nothing after its prefix. Its
    // line end is the trailer's first CRLF.
    dodapc(c.s);
    listingLineStart(c);
    const std::string trailer = std::string(kCRLF) + kCRLF +
        " ; Disassembled by Kestrel - kestrel@example.org" + kCRLF +
        " ; @ " + trailerTimestamp() + kCRLF +
        " ; Kestrel v1.6" + kCRLF +
        " ; Total Opcodes: " + std::to_string(c.TotalOpcodes) + kCRLF +
        " ; Total Data: " + std::to_string(c.TotalData) + kCRLF +
        " ; The Kestrel Project   -  https://kestrel.example.org" + kCRLF +
        " ; Personal -  https://example.org/kestrel" + kCRLF +
        kCRLF + ".end" + kCRLF + "end" + kCRLF;
    c.lst += trailer;
    c.src += trailer;
}

}  // namespace kestrel
