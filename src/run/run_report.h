// What a run tells whoever started it while it goes, and what it asks: the
// status lines as they come, the warnings among them kept for the end, where the disassembly stands for a display
// that looks at its own pace, and Stop, checked between steps (a stopped
// run writes nothing). A run may go on another thread than its starter:
// status lines are given on the run's thread, the rest is shared safely.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "run/progress.h"

namespace kestrel {

class RunReport {
public:
    using StatusLines = std::function<void(const std::string&)>;
    explicit RunReport(StatusLines status = {}) : status_(std::move(status)) {}

    void status(const std::string& text) const {
        if (status_) status_(text);
    }

    // A status line that the user must not miss (a damaged file, a symbol
    // file's bad line, an include file missing): said, and kept for the
    // run's result. The run says them on one thread at a time.
    void warn(const std::string& text) {
        status(text);
        warnings_.push_back(text);
    }
    const std::vector<std::string>& warnings() const { return warnings_; }

    void requestStop() { stop_.store(true); }
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }

    // Where the disassembly stands: the run sets the span once, then the
    // pass and the address as it goes.
    void setSpan(Address origin, Address end, bool findData);
    void setPass(int pass) { pass_.store(pass, std::memory_order_relaxed); }
    void reached(Address pc) { pc_.store(pc, std::memory_order_relaxed); }
    RunProgress progress() const;

private:
    StatusLines status_;
    std::vector<std::string> warnings_;
    std::atomic<bool> stop_ = false;
    std::atomic<Address> pc_ = 0, origin_ = 0, end_ = 0;
    std::atomic<int> pass_ = 0;
    std::atomic<bool> findData_ = false;
};

}  // namespace kestrel
