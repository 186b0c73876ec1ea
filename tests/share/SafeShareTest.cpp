// The "Quib" window engine on the composition root on fakes: one window per display, parked and
// titled; starts that cannot overlap or leak; failures that stop it with a problem; the filter
// that follows the settings, the windows and the clock only while it is on.
#include "AppOnFakes.h"
#include "SafeShare.h"
#include "ShareSettings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using namespace std::chrono_literals;

// `panels` is the height taken from the top of the usable area: a 1600x1000 frame with 30 leaves
// 970 rows starting at y = 30. The last value is the display's id, "OUT-One" for "One", which the
// sessions report.
ScreenArea display(const char* name, QRect frame, int panels = 0) {
    return {QString::fromLatin1(name), QRectF(frame), QRectF(frame.adjusted(0, panels, 0, 0)),
            QStringLiteral("OUT-") + QString::fromLatin1(name)};
}

// The frame gets its own number, id + 1000, so window 31 has frame 1031 and a mix-up of the two
// shows in the tests. The instance is the class in lower case, "chat" for "Chat", the spelling
// used for the private app below.
WindowInfo appWindow(WindowId id, const char* className, std::int64_t pid) {
    WindowInfo info;
    info.id = id;
    info.frame = id + 1000;
    info.className = QString::fromLatin1(className);
    info.classInstance = info.className.toLower();
    info.title = info.className;
    info.pid = pid;
    info.viewable = true;
    info.geometry = info.frameGeometry = QRect(100, 100, 400, 300);
    return info;
}

// The fakes are a base class, so they exist before the references at the end are bound. Those are
// bound before the constructor's body runs, which is why it can already use `settings`.
struct Engine : test::AppOnFakes, testing::Test {
    Engine() {
        screens.setScreens({display("One", {0, 0, 1600, 1000}, 30)});
        windowInventory.setWindows({appWindow(31, "Chat", 31), appWindow(32, "Editor", 32)});
        settings.setPrivateApps({"chat"});
    }
    // Runs the work due now (refreshes are queued to the next turn).
    void settle() { scheduler.advance(0ms); }
    // Takes the frame's number, not the window's, and looks in the content last given to the
    // compositor.
    bool shows(WindowId frame) const { return shareCompositor.content.shownFrames.contains(frame); }

    SafeShare& engine = services.safeShare();
    ShareSettings& settings = services.shareSettings();
};

TEST(SafeShareWindows, AreParkedLeftOfTheLeftmostDisplayAndTitledByDisplayWithSeveral) {
    const auto one = SafeShare::windowSpecs({display("One", {0, 0, 1512, 982})});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].title, QStringLiteral("Quib"));
    // x is the leftmost edge minus the width plus one: 0 - 1512 + 1 = -1511. The window then spans
    // -1511 to 0, leaving a single column on the display.
    EXPECT_EQ(one[0].parked, QRect(-1511, 0, 1512, 982));
    EXPECT_EQ(one[0].coverHeight, SafeShare::kMinimumCoverHeight);

    const auto two = SafeShare::windowSpecs({display("Built-in", {0, 0, 1512, 982}, 37),
                                             display("DELL U2720Q", {-1920, -200, 1920, 1080})});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].title, QStringLiteral("Quib — Built-in"));
    EXPECT_EQ(two[1].title, QStringLiteral("Quib — DELL U2720Q"));
    // Each at its own display's height, its rightmost column on the leftmost display.
    EXPECT_EQ(two[0].parked, QRect(-1920 - 1512 + 1, 0, 1512, 982));
    // The left edge is the second display's, -1920, for both windows. Their x values are -3431 and
    // -3839, and both end at column -1920 although their widths differ. Each keeps its own
    // display's y.
    EXPECT_EQ(two[1].parked, QRect(-1920 - 1920 + 1, -200, 1920, 1080));
    EXPECT_EQ(two[0].display, QRect(0, 0, 1512, 982));
    // The 37 rows above the usable area set the cover's height. The other display has none and
    // gets the minimum.
    EXPECT_EQ(two[0].coverHeight, 37);
    EXPECT_EQ(two[1].coverHeight, SafeShare::kMinimumCoverHeight);
}

TEST_F(Engine, StartTwiceMakesOneSetOfWindowsRegisteredWithTheCaptureMonitor) {
    screens.setScreens({display("One", {0, 0, 1600, 1000}), display("Two", {1600, 0, 1280, 800})});
    QSignalSpy on(&engine, &SafeShare::isOnChanged);
    // A start only hands the specs to the compositor. The engine stays in the starting state until
    // finishStart() delivers the answer, and a second call in between is ignored.
    engine.start();
    engine.start();
    EXPECT_TRUE(engine.isStarting());
    EXPECT_EQ(shareCompositor.startCount, 1);
    ASSERT_EQ(shareCompositor.specs.size(), 2u);
    ASSERT_TRUE(shareCompositor.finishStart());
    engine.start();
    EXPECT_EQ(shareCompositor.startCount, 1);
    EXPECT_TRUE(engine.isOn());
    EXPECT_FALSE(engine.isStarting());
    // One change for the whole start: entering the starting state does not report the engine as
    // on.
    EXPECT_EQ(on.count(), 1);
    // The fake numbers its windows from 9000 in display order, so 9001 belongs to "Two".
    EXPECT_EQ(engine.windowNumbers(), (QSet<WindowId>{9000, 9001}));
    EXPECT_EQ(engine.sessions()[1].displayId, QStringLiteral("OUT-Two"));
    EXPECT_TRUE(protection.isExempt(9001));
    // Captured for 2 s: being shared, as long as it is on.
    captureMonitor.windowCaptureChanged(9001, true);
    // Capture of one of the two windows is enough for the engine to count as shared.
    scheduler.advance(CaptureMonitor::kSharedAfter);
    EXPECT_TRUE(engine.isBeingShared());
    engine.stop();
    EXPECT_FALSE(engine.isBeingShared());
    EXPECT_TRUE(captureMonitor.sharedWindows().isEmpty()) << "the monitor forgets the windows";
    EXPECT_FALSE(protection.isExempt(9001));
    EXPECT_EQ(shareCompositor.stopCount, 1);
}

TEST_F(Engine, IsNotBeingSharedWhileOffWhateverTheMonitorStillLists) {
    // 9000 is the number the engine's first window would get, so the monitor's list alone would
    // wrongly suggest sharing.
    captureMonitor.windowCaptureChanged(9000, true);
    scheduler.advance(CaptureMonitor::kSharedAfter);
    ASSERT_TRUE(captureMonitor.sharedWindows().contains(9000));
    EXPECT_FALSE(engine.isBeingShared());
    engine.start();
    EXPECT_FALSE(engine.isBeingShared()) << "starting is not on";
}

TEST_F(Engine, AFailedStartRemovesEveryWindowNamesTheFailureAndIsRetriedOnlyAfterAPause) {
    screens.setScreens({display("One", {0, 0, 1600, 1000}), display("Two", {1600, 0, 1280, 800})});
    // Only arms the failure. It is delivered by finishStart(), after the engine has entered the
    // starting state.
    shareCompositor.failNextStart(QStringLiteral("Couldn't make the “Quib” window: BadAlloc"));
    engine.start();
    ASSERT_TRUE(shareCompositor.finishStart());
    EXPECT_FALSE(engine.isOn());
    EXPECT_FALSE(engine.isStarting());
    EXPECT_EQ(engine.problem(), QStringLiteral("Couldn't make the “Quib” window: BadAlloc"));
    // The test never calls stop(), so this one comes from the engine's handling of the failure.
    EXPECT_EQ(shareCompositor.stopCount, 1) << "what was made is removed";
    EXPECT_TRUE(engine.windowNumbers().isEmpty());
    // A caller asking every second does not rebuild the windows every second.
    scheduler.advance(1s);
    // One second is within the pause, so the call is dropped without reaching the compositor.
    engine.start();
    EXPECT_EQ(shareCompositor.startCount, 1);
    scheduler.advance(SafeShare::kStartSpacing);
    engine.start();
    EXPECT_EQ(shareCompositor.startCount, 2);
    // Cleared when the start begins, before its outcome is known.
    EXPECT_FALSE(engine.problem()) << "a new start clears the problem";
}

TEST_F(Engine, NoDisplayEndsOffWithoutAProblemAndLeavesNothingBehind) {
    screens.setScreens({});
    // A baseline instead of zero, since other services may have work scheduled on the same clock.
    const int pendingBefore = scheduler.pendingCount();
    // Twelve seconds of repeated calls span several refresh intervals, so a timer left by any of
    // them would show in the pending count.
    for (int second = 0; second < 12; ++second) {
        engine.start();
        scheduler.advance(1s);
    }
    EXPECT_FALSE(engine.isOn());
    EXPECT_FALSE(engine.isStarting());
    EXPECT_FALSE(engine.problem());
    EXPECT_EQ(shareCompositor.startCount, 0);
    EXPECT_EQ(scheduler.pendingCount(), pendingBefore) << "no refresh watch without a window";
    // Changes both the window list and a setting, the two triggers of a refresh, to prove that
    // neither sends content while the engine is off.
    windowInventory.setWindows({appWindow(33, "Terminal", 33)});
    settings.setHidesDock(false);
    settle();
    EXPECT_EQ(shareCompositor.contentCount, 0);
}

TEST_F(Engine, StopDuringAStartThenStartMakesOneWindowPerDisplay) {
    screens.setScreens({display("One", {0, 0, 1600, 1000}), display("Two", {1600, 0, 1280, 800})});
    engine.start();
    engine.stop();
    EXPECT_FALSE(engine.isStarting());
    EXPECT_FALSE(shareCompositor.pending) << "the compositor drops the start";
    // No time passes after stop(), yet this start goes through: the pause applies after a failure,
    // not after an ordinary stop.
    engine.start();
    EXPECT_EQ(shareCompositor.startCount, 2);
    ASSERT_TRUE(shareCompositor.finishStart());
    // False means that nothing is pending, so the abandoned start can't deliver a second answer
    // and a second set of windows.
    EXPECT_FALSE(shareCompositor.finishStart()) << "one answer, for the last start";
    EXPECT_TRUE(engine.isOn());
    EXPECT_EQ(engine.windowNumbers().size(), 2);
    EXPECT_EQ(shareCompositor.windowIds.size(), 2);
}

TEST_F(Engine, AFailureWhileOnStopsItWithAProblemSoThatItIsStartedAgain) {
    engine.start();
    ASSERT_TRUE(shareCompositor.finishStart());
    captureMonitor.windowCaptureChanged(9000, true);
    scheduler.advance(CaptureMonitor::kSharedAfter);
    ASSERT_TRUE(engine.isBeingShared());
    // Attached once the engine is on, so the signals of the start are not counted.
    QSignalSpy windows(&engine, &SafeShare::windowsChanged);
    shareCompositor.fail(QStringLiteral("The “Quib” window was closed by another program."));
    EXPECT_FALSE(engine.isOn());
    EXPECT_FALSE(engine.isBeingShared());
    EXPECT_EQ(engine.problem(), QStringLiteral("The “Quib” window was closed by another program."));
    EXPECT_EQ(windows.count(), 1) << "the preview hears of it";
    EXPECT_TRUE(captureMonitor.sharedWindows().isEmpty());
    // Waits out the pause that follows a failure, otherwise the next start could be dropped.
    scheduler.advance(SafeShare::kStartSpacing);
    engine.start();
    ASSERT_TRUE(shareCompositor.finishStart());
    EXPECT_TRUE(engine.isOn());
    // A failure reported after a stop is the stopped windows' and changes nothing.
    engine.stop();
    // Emitted directly, to imitate a report that was already on its way when the engine stopped.
    emit shareCompositor.failed(QStringLiteral("late"));
    EXPECT_FALSE(engine.problem());
}

TEST_F(Engine, TheFilterLeavesThePrivateAppOutAndFollowsSettingsWindowsAndTheClockOnlyWhileOn) {
    settings.setHidesDock(false);
    windowInventory.setWindows({appWindow(33, "Terminal", 33)});
    settle();
    EXPECT_EQ(shareCompositor.contentCount, 0) << "nothing while off";

    windowInventory.setWindows({appWindow(31, "Chat", 31), appWindow(32, "Editor", 32)});
    engine.start();
    // Checked before finishStart(): the filter is applied as part of the start, so the private app
    // is already left out when the windows come up.
    EXPECT_FALSE(shows(1031));
    EXPECT_TRUE(shows(1032));
    EXPECT_EQ(shareCompositor.content.background, ShareSettings::color(settings.background()));
    ASSERT_TRUE(shareCompositor.finishStart());
    settle();
    const int afterStart = shareCompositor.contentCount;

    // A window appears: shown at once, not at the next tick.
    auto windows = windowInventory.windows();
    windows.push_back(appWindow(34, "Terminal", 34));
    windowInventory.setWindows(windows);
    // Advances the clock by zero, so the update can't come from the 3 s refresh.
    settle();
    EXPECT_TRUE(shows(1034));
    // A setting: the cover, then the private app shown when private apps are not hidden.
    settings.setHidesMenuBar(true);
    settle();
    EXPECT_TRUE(shareCompositor.content.cover);
    settings.setHidesPrivateApps(false);
    settle();
    EXPECT_TRUE(shows(1031));
    settings.setBackground(ShareSettings::PlainBackground::Forest);
    settle();
    EXPECT_EQ(shareCompositor.content.background, ShareSettings::color(ShareSettings::PlainBackground::Forest));
    // Every 3 s while on.
    const int beforeTicks = shareCompositor.contentCount;
    // Nothing changes during these three intervals, yet each one sends content again.
    scheduler.advance(SafeShare::kRefreshInterval * 3);
    EXPECT_EQ(shareCompositor.contentCount, beforeTicks + 3);
    // Shows that the window and setting changes above sent content of their own, apart from the
    // clock.
    EXPECT_GT(beforeTicks, afterStart);
    // An unreadable list keeps what the windows show.
    windowInventory.failNextSnapshot();
    // The setting only triggers a refresh, and it is that refresh which meets the failed snapshot.
    // Treating the failure as an empty list would drop frame 1034.
    settings.setHidesDesktopIcons(false);
    settle();
    EXPECT_TRUE(shows(1034));

    engine.stop();
    const int afterStop = shareCompositor.contentCount;
    // With the engine off, neither this change nor the three intervals after it may send content.
    settings.setHidesMenuBar(false);
    scheduler.advance(SafeShare::kRefreshInterval * 3);
    EXPECT_EQ(shareCompositor.contentCount, afterStop);
}

TEST_F(Engine, StartsAndStopsLeaveAtMostOneRefreshTimer) {
    for (int round = 0; round < 5; ++round) {
        engine.start();
        ASSERT_TRUE(shareCompositor.finishStart());
        // Shorter than the 3 s interval, so each round stops with its refresh timer still waiting.
        // Any timer that survived stop() would fire during the last advance.
        scheduler.advance(1s);
        engine.stop();
    }
    engine.start();
    ASSERT_TRUE(shareCompositor.finishStart());
    settle();
    const int before = shareCompositor.contentCount;
    scheduler.advance(SafeShare::kRefreshInterval);
    // Exactly one more. Timers left over from the five rounds would add their own updates to this
    // count.
    EXPECT_EQ(shareCompositor.contentCount, before + 1);
}

}  // namespace
}  // namespace mosk
