#pragma once

#include <chrono>

namespace mosk {

// Steady time for rules that measure intervals (ticks, frame steps, idle spans). Rules take
// `now` as an argument; only the code that calls them reads the clock, so tests drive a fake
// one instead of sleeping. Never jumps back; its zero means nothing (not the wall clock).
// Thread-safe to read.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
};

}  // namespace mosk
