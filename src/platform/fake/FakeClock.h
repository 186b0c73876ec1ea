#pragma once

#include "api/Clock.h"

#include <atomic>

namespace mosk {

// A clock that moves only when a test moves it. Starts at the clock's zero.
class FakeClock final : public Clock {
public:
    TimePoint now() const override { return TimePoint(m_now.load()); }

    // Moves the time forward by `step` (a negative step is ignored: steady time never goes back).
    void advance(std::chrono::nanoseconds step) {
        if (step > std::chrono::nanoseconds::zero()) {
            m_now.store(m_now.load() + step);
        }
    }
    // Moves the time to `time` if that is later than now.
    void advanceTo(TimePoint time) { advance(time - now()); }

private:
    std::atomic<std::chrono::nanoseconds> m_now{std::chrono::nanoseconds::zero()};
};

}  // namespace mosk
