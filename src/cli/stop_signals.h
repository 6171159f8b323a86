// SIGINT, SIGTERM, SIGHUP and SIGQUIT as a Stop press: the first ends the
// run under way without outputs (it asks its report's Stop) and
// the command after it; a second one ends the program at once, removing the
// new files of a commit under way. A commit holds them from its last look
// at Stop to its end, so they land before it or after it. SIGPIPE is ignored, so a reader that went away
// costs the status lines, never the run.
#pragma once

#include "run/run_report.h"

namespace kestrel {

void installStopSignals();

// 0, or the signal that asked the command to stop.
int stopSignal();

// From now on a stop signal asks this report's run to stop (null: no run);
// one that came before asks it at once.
void stopOnSignal(RunReport* report);

}  // namespace kestrel
