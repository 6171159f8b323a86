// A time limit per input of the fuzz targets: an input that runs longer is
// a finding, reported and ended with abort() as a crash is, so that a hang
// the fuzzer (or the regression test replaying its inputs) meets ends with
// a message instead of never.
#pragma once

#include <chrono>

namespace kestrel::fuzz {

// The most one input may take, sanitizers included; a small program runs
// in milliseconds.
inline constexpr std::chrono::seconds kInputTimeLimit{10};

// Watches the input from its construction to its destruction. One watchdog
// thread, started with the first input, serves every input after it.
class TimeLimit {
public:
    TimeLimit();
    ~TimeLimit();
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;
};

}  // namespace kestrel::fuzz
