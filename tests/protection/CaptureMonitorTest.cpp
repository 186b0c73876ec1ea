/*
 * Runs a CaptureMonitor on fakes in simulated time and checks when a captured window counts as
 * shared, how long a display capture has lasted and when the watcher probe runs. Reports enter
 * through the fake source, the monitor turns them into sets, times and signals, and its delayed
 * work waits until a test advances the scheduler, which moves the clock too. Time therefore has to
 * be advanced before a result is read, and steps must come in time order. The parameterised tests
 * replay tables of timed steps; the plain ones cover display changes, overlapping probes,
 * forgetting windows and failed starts.
 */
#include "CaptureMonitor.h"

#include "CaptureProtection.h"
#include "fake/FakeApplicationEvents.h"
#include "fake/FakeCaptureEventSource.h"
#include "fake/FakeClock.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeScheduler.h"
#include "fake/FakeWindowSystem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mosk {
namespace {

using namespace std::chrono_literals;
using DisplaySignal = CaptureEventSource::DisplaySignal;

constexpr WindowId kWindow = 0x4200001;

// The monitor on a fake source, with a fake clock that the fake scheduler moves.
class Monitor {
public:
    // Linking the clock to the scheduler keeps timestamps and delayed tasks on one timeline.
    // Without it, tasks would run while the clock stood still, and measured durations would not
    // grow.
    explicit Monitor(DisplaySignal displaySignal) : source(displaySignal) { scheduler.setClock(&clock); }

    // Runs everything due up to `at` after the start of the test.
    void runUntil(std::chrono::milliseconds at) { scheduler.advance(at - scheduler.now()); }
    double seconds(std::optional<std::chrono::duration<double>> duration) const { return duration->count(); }

    // The order of the members matters: protection holds on to fakes declared above it, and the
    // monitor takes the source, clock, scheduler and protection. Being last, the monitor is built
    // after all of them and destroyed before them.
    FakeClock clock;
    FakeScheduler scheduler;
    FakeDefaultsStore defaults;
    FakeWindowSystem windowSystem;
    FakeApplicationEvents events;
    CaptureProtection protection{defaults, windowSystem, events, false};
    FakeCaptureEventSource source;
    CaptureMonitor monitor{source, clock, scheduler, protection};
};

// One window's capture reports over time, and whether it is shared at given moments.
struct WindowStep {
    // Absolute time from the start of the test, not a delay after the previous step. Steps must
    // not go back in time, but two may share a moment, as the release and the check at 2500 ms do.
    int atMs;
    enum { Captured, Released, OtherCaptureOnly, Expect } what;
    bool shared = false;  // for Expect
};
// The name becomes part of the test's name, so it has to be unique within its suite and made of
// letters, digits and underscores.
struct WindowCase {
    const char* name;
    std::vector<WindowStep> steps;
    int sharedChanges;  // how often readers of sharedWindows were told
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class WindowCapture : public testing::TestWithParam<WindowCase> {};

// Replays the steps against one window. A report must show in capturedWindows() at once, while
// sharedWindows() follows only after the wait, so the two sets are checked separately.
TEST_P(WindowCapture, CountsAsSharedAfterTwoSecondsOfOneCapture) {
    Monitor m(DisplaySignal::None);
    m.monitor.start();
    // Attached after start(), so the count covers the changes caused by the steps and nothing
    // emitted while starting.
    QSignalSpy changes(&m.monitor, &CaptureMonitor::sharedWindowsChanged);
    for (const WindowStep& step : GetParam().steps) {
        m.runUntil(std::chrono::milliseconds(step.atMs));
        switch (step.what) {
        case WindowStep::Captured:
            m.source.reportCaptured(kWindow);
            EXPECT_TRUE(m.monitor.capturedWindows().contains(kWindow)) << "at " << step.atMs << " ms";
            break;
        case WindowStep::Released:
            m.source.reportReleased(kWindow);
            EXPECT_FALSE(m.monitor.capturedWindows().contains(kWindow)) << "at " << step.atMs << " ms";
            break;
        case WindowStep::OtherCaptureOnly:
            // The flags say that the window itself is not captured but some other capture is going
            // on. For a plain window that must end the wait just as a release does.
            m.source.report(kWindow, false, true);
            break;
        case WindowStep::Expect:
            EXPECT_EQ(m.monitor.sharedWindows().contains(kWindow), step.shared) << "at " << step.atMs << " ms";
            break;
        }
    }
    // The latest step is at 5000 ms, so running on to 10 s lets any check still pending fire. A
    // wrong late change would then show in the count.
    m.runUntil(10s);
    EXPECT_EQ(changes.count(), GetParam().sharedChanges);
}

using S = WindowStep;
// Both edges of sharing count as changes. In the case captured again after being shared, the
// window becomes shared at 2000 ms, stops at 2100 ms, is captured at 2200 ms and is shared again
// at 4200 ms: three changes. At 4000 ms only 1800 ms of the new capture have passed. Where the
// release comes at 500 ms and the new capture at 1000 ms, the first capture's check would be due
// at 2000 ms and must not count for the second, which is shared at 3000 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowCapture,
    testing::Values(
        WindowCase{"capturedForOneAndAHalfSecondsIsNeverShared",
                   {{0, S::Captured},
                    {1499, S::Expect, false},
                    {1500, S::Released},
                    {2000, S::Expect, false},
                    {5000, S::Expect, false}},
                   0},
        WindowCase{"capturedForTwoAndAHalfSecondsIsSharedFromTwoUntilTheRelease",
                   {{0, S::Captured},
                    {1999, S::Expect, false},
                    {2000, S::Expect, true},
                    {2499, S::Expect, true},
                    {2500, S::Released},
                    {2500, S::Expect, false}},
                   2},
        WindowCase{"aRepeatedReportDoesNotRestartTheWait",
                   {{0, S::Captured}, {1000, S::Captured}, {1900, S::Captured}, {2000, S::Expect, true}},
                   1},
        WindowCase{"releasedAndCapturedAgainWaitsTheFullTimeAgain",
                   {{0, S::Captured},
                    {500, S::Released},
                    {1000, S::Captured},
                    {2000, S::Expect, false},
                    {2999, S::Expect, false},
                    {3000, S::Expect, true}},
                   1},
        WindowCase{"capturedAgainAfterBeingSharedWaitsAgain",
                   {{0, S::Captured},
                    {2000, S::Expect, true},
                    {2100, S::Released},
                    {2200, S::Captured},
                    {4000, S::Expect, false},
                    {4200, S::Expect, true}},
                   3},
        WindowCase{"aCaptureThatIsNotOfTheWindowItselfCountsAsReleased",
                   {{0, S::Captured}, {500, S::OtherCaptureOnly}, {2000, S::Expect, false}},
                   0},
        WindowCase{"aReleaseOfAWindowNeverCapturedChangesNothing", {{0, S::Released}, {3000, S::Expect, false}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Display capture through sentinels: the duration, and each display's first report.
struct DurationCase {
    const char* name;
    std::vector<std::pair<int, DisplayId>> capturedAt;  // ms, display
    std::vector<std::pair<int, DisplayId>> releasedAt;
    // Must not lie before the last report, because the clock is moved forward to this moment after
    // the reports have run.
    int readAtMs;
    // Empty when no display is captured any more at the time of reading.
    std::optional<double> expectedSeconds;
};
void PrintTo(const DurationCase& c, std::ostream* out) { *out << c.name; }

class DisplayDuration : public testing::TestWithParam<DurationCase> {};

// Merges captures and releases into one timeline, replays it and reads the duration once at the
// end. With display 1 captured at 0 ms and released at 4500 ms, and display 2 captured at 4000 ms,
// a reading at 5000 ms gives 1 second: the start moves to the earliest capture that remains.
TEST_P(DisplayDuration, RunsFromTheEarliestCaptureStillGoing) {
    Monitor m(DisplaySignal::Sentinels);
    m.source.setDisplays({1, 2}, false);
    m.monitor.start();
    std::vector<std::pair<int, std::function<void()>>> reports;
    for (auto [at, display] : GetParam().capturedAt) {
        // The same flags that release a plain window mean a captured display when they arrive for
        // its sentinel. The display is captured by value because the lambda runs after this loop
        // has ended.
        reports.emplace_back(at, [&m, display] { m.source.report(m.source.sentinelOf(display), false, true); });
    }
    for (auto [at, display] : GetParam().releasedAt) {
        reports.emplace_back(at, [&m, display] { m.source.reportReleased(m.source.sentinelOf(display)); });
    }
    // The two lists were appended one after the other, so they need sorting before time can move
    // forward through them. A stable sort keeps a capture ahead of a release at the same
    // millisecond.
    std::stable_sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [at, report] : reports) {
        m.runUntil(std::chrono::milliseconds(at));
        report();
    }
    m.runUntil(std::chrono::milliseconds(GetParam().readAtMs));
    const auto duration = m.monitor.displayCaptureDuration();
    // Stops the test on a mismatch, so the expected value is dereferenced below only when it
    // exists.
    ASSERT_EQ(duration.has_value(), GetParam().expectedSeconds.has_value());
    if (duration) {
        EXPECT_DOUBLE_EQ(duration->count(), *GetParam().expectedSeconds);
    }
    EXPECT_TRUE(m.monitor.capturedWindows().isEmpty()) << "a sentinel's report counted as a window's";
}

// A repeated report must not move the start: captured at 1000 ms, reported again at 3000 ms and
// read at 5000 ms gives 4 seconds, not 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayDuration,
    testing::Values(DurationCase{"nothingCaptured", {}, {}, 5000, std::nullopt},
                    DurationCase{"twoDisplaysFromTheEarlier", {{0, 1}, {4000, 2}}, {}, 5000, 5.0},
                    DurationCase{"aRepeatedReportKeepsTheFirstTime", {{1000, 1}, {3000, 1}}, {}, 5000, 4.0},
                    DurationCase{"aReleasedDisplayNoLongerCounts", {{0, 1}, {4000, 2}}, {{4500, 1}}, 5000, 1.0},
                    DurationCase{"allReleased", {{0, 1}}, {{1000, 1}}, 5000, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Display 1 is present before and after the change, yet it gets a new sentinel. Exemption from
// protection has to follow the sentinels, and a capture time learned from an old one must not
// survive.
TEST(CaptureMonitorDisplays, ChangingDisplaysReplacesTheSentinelsAndEmptiesTheCaptures) {
    Monitor m(DisplaySignal::Sentinels);
    m.source.setDisplays({1, 2}, false);
    m.monitor.start();
    // Kept before the change, since sentinelOf(1) names the replacement afterwards.
    const WindowId oldSentinel = m.source.sentinelOf(1);
    EXPECT_TRUE(m.protection.isExempt(oldSentinel));
    EXPECT_EQ(m.monitor.sentinels().size(), 2);
    m.source.report(oldSentinel, false, true);
    ASSERT_TRUE(m.monitor.displayCaptureDuration().has_value());

    QSignalSpy displays(&m.monitor, &CaptureMonitor::capturedDisplaysChanged);
    m.source.setDisplays({1}, true);
    // Emptying the captures is itself a change, so readers are told once without any new report.
    EXPECT_EQ(displays.count(), 1);
    EXPECT_TRUE(m.monitor.capturedDisplays().isEmpty());
    EXPECT_FALSE(m.monitor.displayCaptureDuration().has_value());
    EXPECT_FALSE(m.protection.isExempt(oldSentinel)) << "an old sentinel stayed exempt";
    ASSERT_EQ(m.monitor.sentinels().size(), 1);
    const WindowId newSentinel = m.source.sentinelOf(1);
    EXPECT_TRUE(m.protection.isExempt(newSentinel));

    // The old sentinel is a plain window now; the capture still running shows on the new one.
    m.source.report(oldSentinel, false, true);
    EXPECT_TRUE(m.monitor.capturedDisplays().isEmpty());
    m.runUntil(1s);
    m.source.report(newSentinel, true, true);
    m.runUntil(3s);
    // The time starts afresh with the new sentinel's report at 1 s, giving 2 seconds at 3 s;
    // counted from the first capture at 0 it would be 3.
    EXPECT_DOUBLE_EQ(m.monitor.displayCaptureDuration()->count(), 2.0);
}

TEST(CaptureMonitorDisplays, WithoutADisplaySignalTheDisplayFieldsStayEmpty) {
    Monitor m(DisplaySignal::None);
    m.monitor.start();
    EXPECT_TRUE(m.monitor.observesWindows());
    EXPECT_FALSE(m.monitor.observesDisplays());
    EXPECT_TRUE(m.monitor.sentinels().isEmpty());
    m.monitor.probeWatchersIfDue();
    m.runUntil(30s);
    // Thirty seconds is well beyond the ten-second pace of a probing source, so a probe that was
    // merely delayed would have shown up.
    EXPECT_EQ(m.source.probeCount(), 0) << "probed a source without a watcher probe";
    EXPECT_FALSE(m.monitor.displayCaptureDuration().has_value());
}

// The watcher probe: one call of probeWatchersIfDue() a second, as the share policy does.
struct ProbeStep {
    int atMs;
    // The watcher steps change only what the fake will answer; the monitor learns of it at its
    // next probe. Reset acts on the monitor itself.
    enum { Call, Reset, WatcherAppears, WatcherGoes } what;
};
struct ProbeCase {
    const char* name;
    std::vector<ProbeStep> steps;
    // Times of the steps at which the source's probe count rose, not of all calls made.
    std::vector<int> expectedProbesAtMs;
    std::optional<int> watcherSinceMs;  // at the end
};
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class WatcherProbe : public testing::TestWithParam<ProbeCase> {};

// Calls come far more often than probes are due, so the recorded times show which calls the
// monitor let through.
TEST_P(WatcherProbe, IsPacedByWhetherAWatcherIsKnown) {
    Monitor m(DisplaySignal::WatcherProbe);
    m.monitor.start();
    std::vector<int> probesAt;
    int seen = 0;
    for (const ProbeStep& step : GetParam().steps) {
        m.runUntil(std::chrono::milliseconds(step.atMs));
        switch (step.what) {
        case ProbeStep::Call:
            m.monitor.probeWatchersIfDue();
            m.scheduler.advance(0ms);  // the probe task runs after the call returned
            break;
        case ProbeStep::Reset:
            m.monitor.resetWatcherProbe();
            break;
        case ProbeStep::WatcherAppears:
            m.source.watcherPresent = true;
            break;
        case ProbeStep::WatcherGoes:
            m.source.watcherPresent = false;
            break;
        }
        if (m.source.probeCount() > seen) {
            seen = m.source.probeCount();
            probesAt.push_back(step.atMs);
        }
    }
    EXPECT_EQ(probesAt, GetParam().expectedProbesAtMs);
    const auto since = m.monitor.watcherSince();
    ASSERT_EQ(since.has_value(), GetParam().watcherSinceMs.has_value());
    if (since) {
        // Subtracting the default time point turns the stored time into milliseconds on the fake
        // clock, comparable with the table.
        EXPECT_EQ(*since - Clock::TimePoint(), std::chrono::milliseconds(*GetParam().watcherSinceMs));
    }
}

// Adds a call each second from fromMs to toMs, both included, to the given steps. Those steps are
// placed first and the sort is stable, so at equal times they precede the call: a watcher
// appearing at 0 ms is already there for the probe at 0 ms.
std::vector<ProbeStep> callsEverySecond(int fromMs, int toMs, std::vector<ProbeStep> between = {}) {
    std::vector<ProbeStep> steps = std::move(between);
    for (int at = fromMs; at <= toMs; at += 1000) {
        steps.push_back({at, ProbeStep::Call});
    }
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.atMs < b.atMs; });
    return steps;
}

// Without a known watcher probes are ten seconds apart, with one four. A watcher appearing at 9500
// ms is found by the probe at 10000 ms and dated two seconds back, to 8000 ms; later positive
// probes at 14000 and 18000 ms keep that date. A reset at 1500 ms forgets the watcher found at 0
// ms but not that probe's time, so the slow pace returns and the next probe is at 10000 ms, not
// 4000 ms.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatcherProbe,
    testing::Values(ProbeCase{"noWatcherEveryTenSeconds", callsEverySecond(0, 25000), {0, 10000, 20000}, std::nullopt},
                    ProbeCase{"aFoundWatcherEveryFourSecondsAndTwoSecondsBack",
                              callsEverySecond(0, 13000, {{9500, ProbeStep::WatcherAppears}}),
                              {0, 10000},
                              8000},
                    ProbeCase{"aKnownWatcherKeepsItsFirstTime",
                              callsEverySecond(10000, 19000, {{0, ProbeStep::WatcherAppears}}),
                              {10000, 14000, 18000},
                              8000},
                    ProbeCase{
                        "aNegativeProbeClearsTheWatcher",
                        callsEverySecond(0, 9000, {{0, ProbeStep::WatcherAppears}, {3500, ProbeStep::WatcherGoes}}),
                        {0, 4000},
                        std::nullopt},
                    ProbeCase{"resetKeepsTheTimeOfTheLastProbe",
                              callsEverySecond(0, 10000, {{0, ProbeStep::WatcherAppears}, {1500, ProbeStep::Reset}}),
                              {0, 10000},
                              8000}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds back the answer to a probe to check that calls made meanwhile start no other, then checks
// how an empty answer affects the pace.
TEST(CaptureMonitorProbe, NeverRunsTwoAtATime) {
    Monitor m(DisplaySignal::WatcherProbe);
    m.monitor.start();
    std::function<void(std::optional<bool>)> pendingDone;
    m.monitor.setPausedQuestion([&](std::function<bool()>, std::function<void(std::optional<bool>)> done) {
        pendingDone = std::move(done);  // the capture streams are still stopping
    });
    m.monitor.probeWatchersIfDue();
    m.runUntil(1ms);
    ASSERT_TRUE(pendingDone);
    // Moved out and cleared, so that a filled pendingDone later can only mean that another probe
    // was started.
    auto firstDone = std::move(pendingDone);
    pendingDone = nullptr;
    // Far past the ten-second pace, which leaves the unanswered probe as the reason for not
    // starting a new one.
    m.runUntil(20s);
    m.monitor.probeWatchersIfDue();
    m.runUntil(20001ms);
    EXPECT_FALSE(pendingDone) << "a second probe started while the first ran";

    QSignalSpy since(&m.monitor, &CaptureMonitor::watcherSinceChanged);
    firstDone(std::nullopt);  // nothing to pause: no answer
    EXPECT_EQ(since.count(), 0);
    m.monitor.probeWatchersIfDue();
    m.runUntil(25s);
    EXPECT_FALSE(pendingDone) << "a probe without an answer still counts as the last probe";
    // Ten seconds after the empty answer at 20001 ms. The first probe was requested at 0 ms, so a
    // pace counted from that request would have allowed one already at 20001 ms.
    m.runUntil(30001ms);
    m.monitor.probeWatchersIfDue();
    m.runUntil(30002ms);
    ASSERT_TRUE(pendingDone);
    pendingDone(true);
    EXPECT_EQ(since.count(), 1);
    // The positive answer comes at 30002 ms and is dated back to 28002 ms, so the duration is 2
    // seconds as soon as the watcher is found.
    EXPECT_DOUBLE_EQ(m.monitor.displayCaptureDuration()->count(), 2.0);
}

// The captures are staggered so that at 2000 ms one window is shared and the other still has 1500
// ms to wait. Forgetting each in turn separates the silent case from the one that signals.
TEST(CaptureMonitorForget, DropsWindowsAndTellsReadersOnlyWhenOneWasShared) {
    Monitor m(DisplaySignal::None);
    m.monitor.start();
    const WindowId shared = kWindow;
    const WindowId waiting = kWindow + 1;
    m.monitor.watch({shared, waiting});
    EXPECT_EQ(m.source.watched(), (QSet<WindowId>{shared, waiting}));
    m.source.reportCaptured(shared);
    m.runUntil(1500ms);
    m.source.reportCaptured(waiting);
    m.runUntil(2000ms);
    ASSERT_EQ(m.monitor.sharedWindows(), QSet<quint32>{shared});

    QSignalSpy changes(&m.monitor, &CaptureMonitor::sharedWindowsChanged);
    // The second id was never watched or captured, so this also checks that unknown ids are
    // accepted without a signal.
    m.monitor.forget({waiting, 0x999});
    EXPECT_EQ(changes.count(), 0) << "readers were told though nothing shared was forgotten";
    EXPECT_FALSE(m.monitor.capturedWindows().contains(waiting));
    // Passes 3500 ms, when the check for the capture at 1500 ms would have been due.
    m.runUntil(5000ms);
    EXPECT_FALSE(m.monitor.sharedWindows().contains(waiting)) << "a check still pending added a forgotten window";
    EXPECT_EQ(changes.count(), 0);

    m.monitor.forget({shared});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(m.monitor.sharedWindows().isEmpty());
    EXPECT_TRUE(m.source.watched().isEmpty()) << "forgotten windows are still watched";
}

// A failed start must leave no partial state and send no signal, so that start() can simply be
// called again.
TEST(CaptureMonitorStart, ASourceThatCannotObserveLeavesTheMonitorUnstartedUntilItCan) {
    Monitor m(DisplaySignal::Sentinels);
    m.source.failStart = true;
    QSignalSpy started(&m.monitor, &CaptureMonitor::startedChanged);
    m.monitor.start();
    EXPECT_FALSE(m.monitor.isStarted());
    EXPECT_FALSE(m.monitor.observesWindows());
    EXPECT_FALSE(m.monitor.observesDisplays());
    EXPECT_TRUE(m.monitor.sentinels().isEmpty()) << "sentinels placed without a source";
    EXPECT_EQ(started.count(), 0);

    m.source.failStart = false;
    m.monitor.start();
    // A repeated start on a running monitor has no effect: the signal count below stays at one.
    m.monitor.start();
    EXPECT_TRUE(m.monitor.observesWindows());
    EXPECT_TRUE(m.monitor.observesDisplays());
    EXPECT_EQ(m.monitor.sentinels().size(), 1);
    EXPECT_EQ(started.count(), 1);

    m.monitor.stop();
    EXPECT_FALSE(m.source.isStarted());
}

// A repeated report for the same window is not a change, so two reports give one signal.
// Forgetting the window empties the list and gives the second.
TEST(CaptureMonitorStart, AWindowTheSourceCannotObserveIsListedAndForgotten) {
    Monitor m(DisplaySignal::None);
    m.monitor.start();
    m.monitor.watch({kWindow});
    QSignalSpy unobserved(&m.monitor, &CaptureMonitor::unobservedWindowsChanged);
    m.source.reportUnobservable(kWindow);
    m.source.reportUnobservable(kWindow);
    EXPECT_EQ(m.monitor.unobservedWindows(), QSet<quint32>{kWindow});
    EXPECT_EQ(unobserved.count(), 1);
    m.monitor.forget({kWindow});
    EXPECT_TRUE(m.monitor.unobservedWindows().isEmpty());
    EXPECT_EQ(unobserved.count(), 2);
}

}  // namespace
}  // namespace mosk
