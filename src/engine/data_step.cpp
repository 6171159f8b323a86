/*
 * Writes one byte of c.Window as .db data into both the listing (L) and the source (S), where the
 * listing's new lines also carry the address text. Shared state (LineOpen, InString and DataItems)
 * decides whether the byte joins the open line, opens or closes a quoted string, or starts a new
 * line. Each call reads the window's first two characters and converts them with hextodec. It then
 * drops them, advances PC by one and calls dodapc, so it runs once per byte in address order.
 */
#include "engine/data_step.h"

#include "engine/number_text.h"
#include "engine/output.h"

namespace kestrel {

namespace {
// Byte texts below 43 that may still be written as characters; a byte is matched by finding its
// two-digit text in this string.
const char* const kTextBytes = "20 21 23 25 26 28 29 3E";

// Is the address after the current byte a known label or data start?
bool nextIsKnown(const PassContext& c) {
    // The target sets are keyed by four-digit address text, so the next address is turned into
    // text before the lookup.
    const std::string next = hex4(static_cast<std::int64_t>(c.s.PC) + 1);
    return c.s.CodeTargets.contains(next) || c.s.DataTargets.contains(next);
}
}  // namespace

bool printableByte(int v) {
    // Accepts 43-90 and 93-122 and leaves out 91 and 92; for example, 0x41 (65) passes the first
    // test.
    if ((v >= 43 && v <= 90) || (v >= 93 && v <= 122)) return true;
    return v == 0x20 || v == 0x21 || v == 0x23 || v == 0x25 || v == 0x26 || v == 0x28 ||
           v == 0x29;
}

void dataStep(PassContext& c) {
    State& s = c.s;
    std::string& L = c.lst;
    std::string& S = c.src;
    ++c.TotalData;

    s.HexText = c.Window.substr(0, 2);
    s.DataText = s.HexText;
    hextodec(s);
    const int v = s.DecValue;
    const std::string raw = s.DataText;
    // Only a byte written as two hexadecimal digits can be a character.
    const bool twoDigits = raw.size() == 2 && raw.find(' ') == std::string::npos;
    // A printable byte below 43 also needs its text in kTextBytes; later steps recognise a
    // character by DataText no longer equalling raw.
    if (s.FindStrings == kOn && twoDigits && v >= 0 && v <= 255 && printableByte(v) &&
        (v >= 43 || std::string(kTextBytes).find(raw) != std::string::npos))
        s.DataText = std::string(1, static_cast<char>(v));
    s.InstrText = "     .db  ";

    if (!c.LineOpen) {
        L += "     " + s.InstrText;
        S += s.InstrText;
    }
    // A labelled address, or a full line, starts a new ".db" line.
    if (s.LabelList.contains(s.PcText) || s.DataItems >= 30) {
        s.DataItems = 0;
        if (c.LineOpen) {
            if (s.InString == kOn) {
                L += std::string("\"") + kCRLF + " " + s.PcText + "   " + "     " + s.InstrText;
                S += "\"\r" + s.InstrText;
            } else {
                L += std::string(kCRLF) + " " + s.PcText + "   " + "     " + s.InstrText;
                S += kCRLF + s.InstrText;
            }
            s.InString = 0;
            c.LineOpen = false;
        }
    }

    if (s.DataText != raw) {  // a character
        if (s.InString == 0) {
            if (c.LineOpen) {  // a string never joins a line of numbers
                s.DataItems = 0;
                L += std::string(kCRLF) + " " + s.PcText + "        " + s.InstrText;
                S += kCRLF + s.InstrText;
            }
            L += '"';
            S += '"';
            s.InString = kOn;
        }
        L += s.DataText;
        S += s.DataText;
        c.LineOpen = true;
    } else if (raw == "00") {  // a zero ends the line
        if (s.InString == kOn) {
            L += '"';
            S += '"';
        }
        if (c.LineOpen) {
            L += ", ";
            S += ", ";
        }
        s.InString = 0;
        c.LineOpen = false;
        whattype(s);
        L += s.DataText + kCRLF;
        S += s.DataText + kCRLF;
        // After a zero, DataRun is on only when the next address is neither a code nor a data
        // target.
        s.DataRun = nextIsKnown(c) ? 0 : kOn;
    } else {  // any other number
        if (c.LineOpen && s.InString == 0) {
            L += ", ";
            S += ", ";
        }
        if (s.InString == kOn) {
            // A number after a string closes the quote; if the next address is a known target, the
            // number goes on a new .db line rather than after a comma.
            const bool known = nextIsKnown(c);
            L += '"';
            S += '"';
            if (known) {
                L += "\r " + s.PcText + "   " + "     " + s.InstrText;
                S += "\r" + s.InstrText;
                s.DataItems = 0;
            } else {
                L += ", ";
                S += ", ";
            }
        }
        whattype(s);
        L += s.DataText;
        S += s.DataText;
        s.InString = 0;
        c.LineOpen = true;
    }

    ++s.DataItems;
    // The min keeps the erase within a window shorter than two characters.
    c.Window.erase(0, std::min<std::size_t>(2, c.Window.size()));
    ++s.PC;
    dodapc(s);
}

}  // namespace kestrel
