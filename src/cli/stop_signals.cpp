/*
 * Makes the stop signals a two-step stop. The handler records the first signal and passes it to
 * the run whose report was published through an atomic pointer. A second signal removes unfinished
 * outputs, restores the default action and raises the signal again, so the process ends the way
 * that signal ends it.
 */
#include "cli/stop_signals.h"

#include <signal.h>

#include <atomic>

#include "base/files.h"

namespace kestrel {

namespace {

// The number of the first stop signal; nonzero means a stop was asked, and any later signal takes
// the second path.
volatile sig_atomic_t received = 0;
std::atomic<RunReport*> running = nullptr;
static_assert(std::atomic<RunReport*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// Only async-signal-safe calls here.
void onStopSignal(int signal) {
    if (received == 0) {
        received = signal;
        if (RunReport* report = running.load()) report->requestStop();
        return;
    }
    removeUnfinishedOutputs();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

}  // namespace

void installStopSignals() {
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    // Reads and writes go on after the handler: a run ends by its own check.
    stop.sa_flags = SA_RESTART;
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &stop, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int stopSignal() { return received; }

// The pointer is stored before received is read, so a signal arriving before or during the store
// still reaches the report, either through the handler or through the check below.
void stopOnSignal(RunReport* report) {
    running.store(report);
    if (report && received != 0) report->requestStop();
}

}  // namespace kestrel
