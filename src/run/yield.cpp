/*
 * Gives the host a turn each call, or every 100th call with High Speed on.
 */
#include "run/yield.h"

namespace kestrel {

void yieldStep(State& s, Host& host) {
    if (s.HighSpeed == kOn) {
        if (++s.YieldCount >= 100) {
            host.yield();
            s.YieldCount = 0;
        }
    } else {
        host.yield();
    }
}

}  // namespace kestrel
