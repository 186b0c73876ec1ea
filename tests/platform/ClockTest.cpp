#include "fake/FakeClock.h"
#include "fake/FakeScheduler.h"
#include "qt/ClockQt.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using namespace std::chrono_literals;

TEST(FakeClock, MovesOnlyForwardAndOnlyWhenTold) {
    FakeClock clock;
    const Clock::TimePoint start = clock.now();
    EXPECT_EQ(clock.now(), start);
    clock.advance(250ms);
    EXPECT_EQ(clock.now() - start, 250ms);
    clock.advance(-100ms);
    clock.advanceTo(start + 100ms);
    EXPECT_EQ(clock.now() - start, 250ms);
}

TEST(FakeClock, SchedulerWorkSeesItsOwnMoment) {
    FakeClock clock;
    FakeScheduler scheduler;
    scheduler.setClock(&clock);
    std::vector<std::chrono::nanoseconds> seen;
    scheduler.after(10ms, nullptr, [&] { seen.push_back(clock.now().time_since_epoch()); });
    scheduler.after(30ms, nullptr, [&] { seen.push_back(clock.now().time_since_epoch()); });
    scheduler.advance(50ms);
    EXPECT_EQ(seen, (std::vector<std::chrono::nanoseconds>{10ms, 30ms}));
    EXPECT_EQ(clock.now().time_since_epoch(), 50ms);
}

// Real time is the point here: the Qt clock follows the monotonic time Qt's timers use.
TEST(ClockQt, FollowsRealTimeWithoutGoingBack) {
    ClockQt clock;
    QElapsedTimer elapsed;
    elapsed.start();
    const Clock::TimePoint before = clock.now();
    QTest::qWait(20);
    const Clock::TimePoint after = clock.now();
    EXPECT_GE(after - before, 20ms);
    EXPECT_LE(after - before, std::chrono::milliseconds(elapsed.elapsed()) + 1ms);
}

}  // namespace
}  // namespace mosk
