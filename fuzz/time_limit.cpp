/*
 * Enforces kInputTimeLimit with one detached watchdog thread that polls a shared start time every
 * 200 ms. Each TimeLimit sets that time when constructed and clears it to 0 when destroyed.
 */
#include "time_limit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kestrel::fuzz {

namespace {

using Clock = std::chrono::steady_clock;

// When the input under way started, in the clock's ticks; 0: none is.
std::atomic<Clock::rep> started{0};

void watch() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Clock::rep since = started.load();
        // A hang is caught between 10 and about 10.2 seconds after its input began, the polling
        // interval being the slack.
        if (since == 0 || Clock::now() - Clock::time_point(Clock::duration(since)) <= kInputTimeLimit) continue;
        std::fprintf(stderr, "fuzz: an input ran longer than %lld s (a hang)\n",
                     static_cast<long long>(kInputTimeLimit.count()));
        std::abort();
    }
}

}  // namespace

TimeLimit::TimeLimit() {
    static const bool watching = [] {
        std::thread(watch).detach();
        return true;
    }();
    (void)watching;
    started.store(Clock::now().time_since_epoch().count());
}

TimeLimit::~TimeLimit() { started.store(0); }

}  // namespace kestrel::fuzz
