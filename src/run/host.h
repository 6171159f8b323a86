// What the pipeline asks of whoever runs it: the window, the command line or
// a test. Every effect has a harmless default, so a host overrides only what
// it shows.
#pragma once

#include <string>

namespace kestrel {

class Host {
public:
    virtual ~Host() = default;
    // Status line, progress line, and the window caption with the title.
    virtual void setStatus(const std::string&) {}
    virtual void setProgressLine(const std::string&) {}
    virtual void setCaption(const std::string&) {}
    // Give the window a turn: handle pending events (timer ticks, Stop).
    // The Stop button sets State::StopRequested from in here.
    virtual void yield() {}
    // The origin box was rewritten by kind detection (State::OrgText).
    virtual void originChanged() {}
    // Window effects of a run, in the order the Start command makes them.
    virtual void startClock() {}          // clock reset to 0:00 and started
    virtual void closeViewer() {}
    virtual void storeBrowserPosition() {}  // "Drive" and "Path" settings
    virtual void enterBusy() {}
    virtual void startProgress() {}
    virtual void stopProgress() {}
    virtual void enterIdle() {}  // end of run: controls back, clock stopped
    virtual void showViewer() {}
};

}  // namespace kestrel
