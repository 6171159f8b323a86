// SIGINT, SIGTERM, SIGHUP and SIGQUIT as a Stop press: the first ends the
// run under way without outputs (the Start command asks stopRequested) and
// the command after it; a second one ends the program at once, removing the
// new files of a commit under way. A commit holds them from its last look
// at Stop to its end, so they land before it or after it. SIGPIPE is ignored, so a reader that went away
// costs the status lines, never the run.
#pragma once

namespace kestrel {

void installStopSignals();

// 0, or the signal that asked the command to stop.
int stopSignal();

}  // namespace kestrel
