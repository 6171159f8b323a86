#include "run/progress.h"

#include <cmath>

#include "engine/number_text.h"
#include "run/signed_text.h"

namespace kestrel {

std::string progressStatusText(const State& state) {
    return "PC Address = " + hexText(state.PC) + "h";
}

std::string progressLineText(const State& state) {
    const double span = static_cast<double>(state.EndAddress) - state.Origin;
    const double done = static_cast<double>(state.PC) - state.Origin;
    const long long percent = span == 0 ? 0 : static_cast<long long>(std::floor(done / span * 100));
    std::string line = numberText(percent) + " % Done";
    if (state.FindDb == kOn) line += "      Pass " + std::to_string(state.Pass);
    return line;
}

void resetClock(State& state) {
    state.ElapsedMinutes = 0;
    state.ElapsedSeconds = 0;
}

void clockTick(State& state) {
    if (++state.ElapsedSeconds == 60) {
        state.ElapsedSeconds = 0;
        ++state.ElapsedMinutes;
    }
}

std::string clockText(const State& state) {
    return "Time: " + std::to_string(state.ElapsedMinutes) + ":" +
           (state.ElapsedSeconds < 10 ? "0" : "") + std::to_string(state.ElapsedSeconds);
}

}  // namespace kestrel
