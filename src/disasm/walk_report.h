// What the walks of a disassembly tell its observer. Which stage a walk is
// is the driver's to say; a walk only says where it is.
#pragma once

#include <string>

#include "disasm/disassembler.h"

namespace kestrel {

class WalkReport {
public:
    explicit WalkReport(PassObserver& observer) : observer_(observer) {}

    void stageStarted(int stage) {
        stage_ = stage;
        observer_.passStarted(stage);
    }
    void stageEnded() { observer_.passEnded(stage_); }
    bool stopRequested() { return observer_.stopRequested(); }
    void reached(Address pc) { observer_.reached(pc, stage_); }
    // Said once for the whole disassembly, however many walks meet it.
    void equatesMissing(const std::string& fileName) {
        if (!equatesMissingSaid_) observer_.equatesMissing(fileName);
        equatesMissingSaid_ = true;
    }

private:
    PassObserver& observer_;
    int stage_ = 0;
    bool equatesMissingSaid_ = false;
};

}  // namespace kestrel
