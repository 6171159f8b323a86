#include "input/strip_header.h"

#include "engine/files.h"
#include "run/yield.h"

namespace kestrel {

void stripheader(State& s, Host& host) {
    host.setStatus("  Stripping Headers...");
    const std::string file = readFile(s.InputDir + s.InputName);
    std::size_t start = 72 + 2 * static_cast<std::size_t>(s.PlusHeader);
    if (s.CalcSig == "8p") start += 2;  // the token that opens the program
    if (s.CalcSig == "82") start = 75;  // TI-82 shells keep their signature here
    std::size_t tail = s.Squished == kOn ? 2 - s.PlusHeader : 8 - s.PlusHeader;
    if (s.CalcSig == "82" && s.ShellKind == 3) ++tail;

    std::string kept;
    kept.reserve(file.size());
    bool stopped = false;
    for (std::size_t i = start; i < file.size(); ++i) {
        if (s.StopRequested == kOn) {
            stopped = true;
            break;
        }
        yieldStep(s, host);
        // Hex-text programs keep the calculator's line breaks, token 3F.
        if (s.Squished == kOff && file[i] == 0x3F) continue;
        kept += file[i];
    }
    if (!stopped) kept.resize(kept.size() > tail ? kept.size() - tail : 0);
    writeFile(s.Paths.tempDir + "temp.dat", kept);
    host.setStatus("");
}

}  // namespace kestrel
