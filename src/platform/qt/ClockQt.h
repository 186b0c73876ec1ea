#pragma once

#include "api/Clock.h"

namespace mosk {

// The monotonic clock Qt's timers run on (QDeadlineTimer), so a time read here agrees with
// the moments the Scheduler's timers fire.
class ClockQt final : public Clock {
public:
    TimePoint now() const override;
};

}  // namespace mosk
