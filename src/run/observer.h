// What a run tells whoever started it (the window, the command line or a
// test), and what it asks: a turn for the window, and whether Stop was
// pressed. Every effect has a harmless default, so an observer overrides
// only what it shows.
#pragma once

#include <string>

#include "base/address.h"

namespace kestrel {

// Where a run is, for the progress display.
struct RunProgress {
    Address pc = 0;
    Address origin = 0;
    Address end = 0;
    int pass = 0;
    bool findData = false;  // the progress line names the pass
};

class RunObserver {
public:
    virtual ~RunObserver() = default;
    // Status line, progress line, and the window caption with the title.
    virtual void setStatus(const std::string&) {}
    virtual void setProgressLine(const std::string&) {}
    virtual void setCaption(const std::string&) {}
    // Give the window a turn: handle pending events (timer ticks, Stop).
    virtual void yield(const RunProgress&) {}
    // True once Stop was pressed; the run then ends without outputs.
    virtual bool stopRequested() { return false; }
    // Window effects of a run, in the order the Start command makes them.
    virtual void startClock() {}            // clock reset to 0:00 and started
    virtual void closeViewer() {}
    virtual void storeBrowserPosition() {}  // "Drive" and "Path" settings
    virtual void enterBusy() {}
    virtual void startProgress() {}
    virtual void stopProgress() {}
    virtual void enterIdle() {}  // end of run: controls back, clock stopped
    virtual void showViewer() {}
};

}  // namespace kestrel
