// The texts of the progress display and the run clock, so that any front
// end shows the same lines.
#pragma once

#include <string>

#include "base/address.h"

namespace kestrel {

// Where a run's disassembly stands, for the progress display.
struct RunProgress {
    Address pc = 0;
    Address origin = 0;
    Address end = 0;
    int pass = 0;           // 0 outside the passes
    bool findData = false;  // the progress line names the pass
};

// Status line of a progress tick: "PC Address = 9D95h".
std::string progressStatusText(const RunProgress& progress);

// Progress line of a progress tick: " 37 % Done", followed by
// "      Pass 1" while Find Data is on. A program without bytes shows 0 %.
std::string progressLineText(const RunProgress& progress);

// The elapsed time of a run, ticked once a second.
struct RunClock {
    int minutes = 0;
    int seconds = 0;
    void tick();
    // "Time: 0:07"; the minutes are never padded and never roll into hours.
    std::string text() const;
};

}  // namespace kestrel
