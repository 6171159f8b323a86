/*
 * Decides whether a program is stored as raw bytes (Squished on) or as hex text, and turns raw
 * bytes into hex text. checksquish reads the input file. unsquish then rewrites temp.dat in place
 * with two digits per byte, the form the passes read.
 */
#include "input/squish.h"

#include <cstdint>

#include "engine/files.h"
#include "engine/pass.h"

namespace kestrel {

void checksquish(State& s) {
    std::string file;
    if (!tryReadFile(s.InputDir + s.InputName, file) || file.empty()) {
        s.Squished = 0;
        return;
    }
    if (s.CalcSig == "8p") {
        // A TI-83 Plus program keeps its length at offset 72, so the token
        // that opens the body tells: BB 6C starts a hex-text program.
        const std::size_t at = 72 + 2 * static_cast<std::size_t>(s.PlusHeader);
        const bool hexText = file.size() > at + 1 && static_cast<unsigned char>(file[at]) == 0xBB &&
                             static_cast<unsigned char>(file[at + 1]) == 0x6C;
        s.Squished = hexText ? kOff : kOn;
        return;
    }
    // For the other calculators, a hex-text program has a hexadecimal digit character at offset
    // 72.
    const bool digit = file.size() > 72 && std::string("ABCDEF0123456789").find(file[72]) != std::string::npos;
    s.Squished = digit ? kOff : kOn;
}

void unsquish(State& s, Host& host) {
    if (s.Squished == kOff) {
        host.setStatus("");
        return;
    }
    host.stopProgress();
    static const char digits[] = "0123456789ABCDEF";
    const std::string tempPath = s.Paths.tempDir + "temp.dat";
    const std::string raw = readFile(tempPath);
    const std::size_t total = raw.size();
    std::string text, pending;
    text.reserve(total * 2);
    std::size_t done = 0;
    for (;;) {
        if (done >= total) {
            text += pending;
            break;
        }
        if (s.StopRequested == kOn) break;
        // The work goes in pieces of at most 1000 bytes, yielding to the host and showing the
        // percentage after each; 2500 bytes show 40, 80 and 100.
        const std::size_t piece = std::min<std::size_t>(1000, total - done);
        for (std::size_t i = done; i < done + piece; ++i) {
            const auto v = static_cast<std::uint8_t>(raw[i]);
            pending += digits[v >> 4];
            pending += digits[v & 15];
        }
        // Characters gather in pending and move into text once they pass 1000; the end of the
        // input adds whatever remains.
        if (pending.size() > 1000) {
            text += pending;
            pending.clear();
        }
        done += piece;
        host.yield();
        const auto percent = static_cast<long long>(static_cast<double>(done) / static_cast<double>(total) * 100);
        host.setStatus("  Unsquishing   " + std::to_string(percent) + " %");
    }
    writeFile(tempPath, text);
    if (s.Save) writeFile(outputFolder(s) + s.UnsquishedFile, text);
    host.setStatus("");
}

}  // namespace kestrel
