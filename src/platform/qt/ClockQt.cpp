#include "qt/ClockQt.h"

#include <QDeadlineTimer>

namespace mosk {

Clock::TimePoint ClockQt::now() const {
    return TimePoint(std::chrono::nanoseconds(QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs()));
}

}  // namespace mosk
