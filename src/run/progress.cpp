/*
 * Builds the progress display's two lines and the run clock's text. The status line shows the
 * address reached in hex. The progress line shows the share of the span done. The clock counts
 * seconds that carry into minutes.
 */
#include "run/progress.h"

#include <cmath>

#include "base/hex.h"
#include "run/signed_text.h"

namespace kestrel {

std::string progressStatusText(const RunProgress& progress) {
    return "PC Address = " + hexDigits(progress.pc) + "h";
}

std::string progressLineText(const RunProgress& progress) {
    const double span = static_cast<double>(progress.end - progress.origin);
    const double done = static_cast<double>(progress.pc - progress.origin);
    // The percentage is floored from done over span: origin 100h, end 200h and pc 180h give
    // 80h/100h, so 50 %. A zero span shows 0 rather than dividing by zero.
    const long long percent = span == 0 ? 0 : static_cast<long long>(std::floor(done / span * 100));
    std::string line = numberText(percent) + " % Done";
    if (progress.findData) line += "      Pass " + std::to_string(progress.pass);
    return line;
}

void RunClock::tick() {
    if (++seconds == 60) {
        seconds = 0;
        ++minutes;
    }
}

std::string RunClock::text() const {
    return "Time: " + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace kestrel
