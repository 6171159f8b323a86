// The disassembly's observer as a run sees it: it gives the window its
// turns and keeps the progress display current.
#pragma once

#include "disasm/disassembler.h"
#include "run/observer.h"

namespace kestrel {

class PassReporter : public PassObserver {
public:
    PassReporter(RunObserver& observer, RunProgress progress, bool highSpeed)
        : observer_(observer), progress_(progress), highSpeed_(highSpeed) {}

    bool stopRequested() override { return observer_.stopRequested(); }
    void passStarted(int pass) override {
        progress_.pass = pass;
        observer_.setCaption("Kestrel ...Working");
    }
    void reached(Address pc, int) override {
        progress_.pc = pc;
        // With High Speed the window gets a turn every 100 lines.
        if (!highSpeed_ || ++lines_ >= 100) {
            lines_ = 0;
            observer_.yield(progress_);
        }
    }
    void passEnded(int) override {
        observer_.setProgressLine("");
        observer_.yield(progress_);
    }
    void equatesMissing(const std::string& fileName) override {
        observer_.setStatus("  Include file " + fileName + " not found: no equates");
    }

private:
    RunObserver& observer_;
    RunProgress progress_;
    bool highSpeed_;
    int lines_ = 0;
};

}  // namespace kestrel
