// The share policy on a fake clock, fake windows and a fake microphone: calls, the sharing
// indicators, the reactions to an entire-screen or window share (toasts, private apps and our
// own windows hidden and shown again), when the "Quib" window engine runs, and the wiring of
// the composition root (the launch and termination steps).
#include "ShareTarget.h"

#include "AppDelegate.h"
#include "AppHider.h"
#include "AppOnFakes.h"
#include "QtPrinters.h"
#include "SafeShare.h"
#include "ShareSettings.h"
#include "ShareToast.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

namespace mosk {
namespace {

using namespace std::chrono_literals;
using Kind = ShareTarget::Kind;

// The process id that the fakes give this program. Windows and recordings with this pid count as
// our own.
constexpr std::int64_t kSelf = 100;

// The frame id differs from the window id, so that the two cannot be mixed up unnoticed. The class
// instance is the class in lower case: "Chat" gives "chat", the form in which the tests list
// private apps.
WindowInfo appWindow(WindowId id, std::int64_t pid, const char* className, const char* title = "A window") {
    WindowInfo info;
    info.id = id;
    info.frame = id + 1000;
    info.pid = pid;
    info.className = QString::fromLatin1(className);
    info.classInstance = info.className.toLower();
    info.title = QString::fromUtf8(title);
    info.viewable = true;
    info.geometry = QRect(0, 0, 400, 300);
    return info;
}

// Chromium's indicator: a NORMAL window kept above, of the browser's process.
WindowInfo indicator(WindowId id, const char* title) {
    WindowInfo info = appWindow(id, 10, "Chromium", title);
    // This flag tells an indicator from a web page with the same title; a window straight from
    // appWindow() does not count as one.
    info.above = true;
    return info;
}

// The engine as the policy sees it, with what was asked of it.
struct FakeEngine {
    bool on = false;
    // A start of this fake takes effect at once, so this stays false unless a test sets it.
    bool starting = false;
    bool problem = false;
    QSet<WindowId> windows;
    int starts = 0;
    int stops = 0;

    // The functions capture this object, so it has to stay in place for as long as a target uses
    // them. They are matched by position: on, starting, problem, windows, start, stop.
    ShareTarget::Engine engine() {
        return {[this] { return on; },
                [this] { return starting; },
                [this] { return problem; },
                [this] { return windows; },
                [this] {
                    // With a problem set, the start is counted but the engine stays off. The
                    // policy then still wants it and tries again, which the test of the ten-second
                    // spacing relies on.
                    ++starts;
                    on = !problem;
                },
                [this] {
                    ++stops;
                    on = false;
                    starting = false;
                }};
    }
};

// One of our windows, as a visible flag.
struct FakeOwnWindow {
    // Has to stay the first member, because the fixture sets it by aggregate initialisation, as in
    // overlay{true}.
    bool visible = false;
    int shows = 0;
    ShareTarget::OwnWindow window() {
        return {[this] { return visible; }, [this] { visible = false; },
                [this] {
                    ++shows;
                    visible = true;
                }};
    }
};

class ShareTargetTest : public testing::Test {
protected:
    // The members, the target among them, are constructed before this body runs. Starting the
    // target is left to the tests, so that they can change settings and windows beforehand.
    explicit ShareTargetTest(CaptureEventSource::DisplaySignal signal = CaptureEventSource::DisplaySignal::None)
        : app(options()), source(signal) {
        app.processes.setSelf(kSelf);
        app.services.appHider().setOwnAppId(QStringLiteral("quib"));
        settings.setHidesPrivateApps(true);
        // The three ids play different parts: "chat" has windows from the beginning, "notes" gets
        // one in a single test, and "webex" is a meeting app that must stay visible although it is
        // listed.
        settings.setPrivateApps({"chat", "notes", "webex"});
        setWindows({});
        monitor.start();
    }

    // Static, because it is called in the member initialisers, before the fixture is complete. The
    // lookup finds no app installed, so no suggestions mix with the private apps set by the tests.
    static AppServices::Options options() {
        AppServices::Options o;
        o.installedApp = [](const std::string&) { return std::nullopt; };
        return o;
    }

    // The desktop: a browser (pid 10), a chat app (20), a meeting app (50) and this program
    // (kSelf), behind the windows given, which come first.
    void setWindows(std::vector<WindowInfo> front) {
        // Rebuilds the whole desktop with none of its ordinary windows minimised. A test that
        // needs to keep what the policy has hidden has to change the present list instead.
        std::vector<WindowInfo> windows = std::move(front);
        // The chat app has two windows, so that hiding it must reach more than one. Id 4 is left
        // free for the window a test minimises itself.
        for (const WindowInfo& window :
             {appWindow(1, 10, "Chromium", "Meeting - Chromium"), appWindow(2, 20, "Chat"),
              appWindow(3, 20, "Chat", "Second chat"), appWindow(5, 50, "webex"), appWindow(6, kSelf, "quib")}) {
            windows.push_back(window);
        }
        app.windowInventory.setWindows(std::move(windows));
    }

    // One second of the policy: its tick, with the sound server's answer `users` (pids) to the
    // query it made on an odd tick.
    void second(const std::vector<std::int64_t>& users = {}) {
        // The tick comes first and the answer second, because it is the tick that makes the query.
        // The policy therefore acts on these users one tick later.
        app.scheduler.advance(1s);
        std::vector<MicrophoneUse> uses;
        for (std::int64_t pid : users) {
            uses.push_back({pid, QStringLiteral("recording")});
        }
        app.microphoneUsers.answer(uses);
    }
    // Two seconds: one call check that finds `users`.
    void check(const std::vector<std::int64_t>& users) {
        // The first second makes the query and receives the answer, and the next one evaluates it.
        // Call this after an even number of ticks; after an odd number, the check would use the
        // answer given before, and the new one would still wait.
        second(users);
        second(users);
    }

    // The share ends: its indicator goes, the other windows stay as they are.
    void removeWindow(WindowId id) {
        // Starts from the present list, since setWindows() of this fixture would put the desktop
        // back with nothing minimised and hide whether the policy showed the apps again.
        std::vector<WindowInfo> windows = app.windowInventory.windows();
        std::erase_if(windows, [id](const WindowInfo& window) { return window.id == id; });
        app.windowInventory.setWindows(std::move(windows));
    }
    // An id that is not in the list also gives false, so expecting false tells something only
    // about a window that is there.
    bool iconic(WindowId id) const {
        for (const WindowInfo& window : app.windowInventory.windows()) {
            if (window.id == id) {
                return window.iconic;
            }
        }
        return false;
    }
    // The toast now shown: its title (empty when none).
    QString toastTitle() const { return toast.isShown() ? toast.title() : QString(); }

    // The target gets references to the fixture's fakes, so a test can build further targets on
    // the same clock, windows and settings.
    ShareTarget::Dependencies dependencies() {
        return {app.clock,
                app.scheduler,
                app.windowInventory,
                app.services.appHider(),
                settings,
                toast,
                monitor,
                app.protection,
                app.controller,
                app.navigator,
                engine.engine(),
                {overlay.window(), quickNote.window()},
                "quib",
                {}};
    }

    // The order of the members matters: the references below point into this object, and the
    // target comes last because dependencies() uses the others. Destruction runs the other way, so
    // the target goes first.
    test::AppOnFakes app;
    ShareSettings& settings = app.services.shareSettings();
    ShareToast& toast = app.services.shareToast();
    FakeCaptureEventSource source;
    CaptureMonitor monitor{source, app.clock, app.scheduler, app.protection};
    FakeEngine engine;
    FakeOwnWindow overlay{true};
    FakeOwnWindow quickNote{false};
    ShareTarget target{dependencies()};
};

// Each row: the microphone users found at each call check, and whether a call is on after
// each of them.
struct CallCase {
    const char* name;
    // Both lists have the same length: inCall[i] is what is expected right after checks[i].
    std::vector<std::vector<std::int64_t>> checks;
    std::vector<bool> inCall;
};

// Two checks in a row are needed and one empty check resets the count. In the row with the gap,
// the checks 20, none, 20, 20 give the counts 1, 0, 1, 2, so the call begins at the fourth.
TEST_F(ShareTargetTest, ACallIsOnFromTheSecondCheckInARowThatFindsAnotherAppsRecording) {
    const CallCase cases[] = {
        {"one check is no call", {{20}, {}}, {false, false}},
        {"two checks in a row are", {{20}, {20}, {20}}, {false, true, true}},
        {"one empty check ends it", {{20}, {20}, {}, {20}}, {false, true, false, false}},
        {"a gap starts the count again", {{20}, {}, {20}, {20}}, {false, false, false, true}},
        {"our own recording never counts", {{kSelf}, {kSelf}, {kSelf}}, {false, false, false}},
        {"another app's beside ours does", {{kSelf, 20}, {kSelf, 20}}, {false, true}},
    };
    for (const CallCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets a new target whose count starts at zero. The target of the fixture is not
        // started, so it takes no part in the ticks.
        ShareTarget fresh(dependencies());
        fresh.start();
        for (std::size_t i = 0; i < row.checks.size(); ++i) {
            check(row.checks[i]);
            EXPECT_EQ(fresh.isInCall(), row.inCall[i]) << "after check " << i + 1;
        }
        // The next row starts with nobody recording.
        check({});
    }
}

// Tick 1 asks, and tick 2 reads the answer without a new query, which makes the first check.
// check() then runs ticks 3 and 4, and the second check in a row turns the call on.
TEST_F(ShareTargetTest, TheCallCheckRunsEverySecondTickOnAnAnswerAskedForOneTickBefore) {
    target.start();
    app.scheduler.advance(1s);
    EXPECT_EQ(target.ticks(), 1);
    EXPECT_TRUE(app.microphoneUsers.isPending()) << "asked on the first tick";
    app.microphoneUsers.answer({{20, QStringLiteral("chat")}});
    app.scheduler.advance(1s);
    EXPECT_EQ(app.microphoneUsers.queryCount(), 1) << "the check reads the answer without asking again";
    EXPECT_FALSE(app.microphoneUsers.isPending());
    check({20});
    EXPECT_TRUE(target.isInCall()) << "the first check found the recording too";
}

TEST_F(ShareTargetTest, TheEngineRunsDuringACallAndStopsOnTheFirstTick30sAfterTheLastCheckThatFoundIt) {
    target.start();
    check({20});
    EXPECT_EQ(engine.starts, 0);
    check({20});
    ASSERT_TRUE(target.isInCall());
    EXPECT_EQ(engine.starts, 1) << "started on the tick of the check that found the call";
    EXPECT_EQ(target.wantsSafeShare(), ShareTarget::Reason::RecentCall);
    // The clock stands at the tick of the second check, the last one that finds the recording. The
    // 30 s count from here and not from the later check that finds nobody.
    const auto lastCall = app.clock.now();
    check({});
    EXPECT_FALSE(target.isInCall());
    // The empty check has used 2 s, so this loop runs 27 times and ends exactly 29 s after the
    // last call check.
    while (app.clock.now() - lastCall < 29s) {
        second();
    }
    EXPECT_EQ(engine.stops, 0) << "29 s after the last call check";
    second();
    EXPECT_EQ(app.clock.now() - lastCall, 30s);
    EXPECT_EQ(engine.stops, 1) << "stopped on the tick 30 s after it";
    EXPECT_EQ(engine.starts, 1);
}

// Each row: the windows in front of the desktop's ordinary ones, and what is shared.
struct IndicatorCase {
    const char* name;
    std::vector<WindowInfo> windows;
    // A kind and the site taken from the title. A default value means that nothing is shared.
    ShareTarget::Target expected;
};

// The site is the part of the title before the phrase, and a title with nothing before it is no
// indicator. The full stop at the end is not needed, as the row with "Zoom" shows.
TEST_F(ShareTargetTest, TheFrontMostIndicatorAboveTheNormalWindowsSaysWhatIsShared) {
    WindowInfo minimised = indicator(40, "http://127.0.0.1:8000 is sharing your screen.");
    // The Hide button of the indicator only minimises its window while the share goes on, so being
    // iconic and not viewable must not rule it out.
    minimised.iconic = true;
    minimised.viewable = false;
    // Has the very title of an indicator but no above flag, so a page cannot pass for a share by
    // its title.
    WindowInfo page = appWindow(41, 10, "Chromium", "meet.example.org is sharing your screen.");
    WindowInfo dock = appWindow(42, 60, "Panel", "Zoom is sharing your screen");
    // This window has no above flag set; its type alone places it above the normal ones, and the
    // class and pid of a browser are not required.
    dock.type = WindowInfo::Type::Dock;
    const IndicatorCase cases[] = {
        {"none", {}, {}},
        {"entire screen", {indicator(40, "http://127.0.0.1:8000 is sharing your screen.")},
         {Kind::EntireScreen, "http://127.0.0.1:8000"}},
        {"a window", {indicator(40, "meet.example.org is sharing a window.")}, {Kind::Window, "meet.example.org"}},
        {"the front-most wins",
         {indicator(40, "a.example is sharing a window."), indicator(41, "b.example is sharing your screen.")},
         {Kind::Window, "a.example"}},
        {"minimised by its Hide button it still counts", {minimised}, {Kind::EntireScreen, "http://127.0.0.1:8000"}},
        {"a title at layer 0 is a page's", {page}, {}},
        {"any window above the normal ones counts", {dock}, {Kind::EntireScreen, "Zoom"}},
        {"a title that begins with the phrase is none", {indicator(40, " is sharing your screen.")}, {}},
        {"a tab share makes no window: such a title is none",
         {indicator(40, "a.example is sharing this tab."), indicator(41, "b.example is sharing a window.")},
         {Kind::Window, "b.example"}},
        {"the phrases are exact", {indicator(40, "a.example is Sharing your screen.")}, {}},
    };
    // The target is not started here: current() reads the window list at each call and needs no
    // tick.
    for (const IndicatorCase& row : cases) {
        SCOPED_TRACE(row.name);
        setWindows(row.windows);
        EXPECT_EQ(target.current(), row.expected);
    }
    app.windowInventory.failNextSnapshot();
    EXPECT_EQ(target.current(), ShareTarget::Target{}) << "an unreadable list shows no share";
}

// Follows one share from start to end. The first tick that sees it warns, minimises the private
// apps, hides our windows and starts the engine; the first tick without it undoes all but the
// warning.
TEST_F(ShareTargetTest, AnEntireScreenShareWarnsAndHidesThePrivateAppsAndOurWindowsUntilItEnds) {
    // Belongs to the chat app but was minimised before the share. The policy must remember which
    // windows it minimised itself, or it would open this one at the end.
    WindowInfo minimisedByUser = appWindow(4, 20, "Chat", "Minimised chat");
    minimisedByUser.iconic = true;
    minimisedByUser.viewable = false;
    setWindows({minimisedByUser});
    target.start();
    QSignalSpy kinds(&target, &ShareTarget::kindChanged);

    setWindows({indicator(40, "http://127.0.0.1:8000 is sharing your screen."), minimisedByUser});
    second();
    EXPECT_EQ(target.kind(), Kind::EntireScreen);
    EXPECT_EQ(target.site(), "http://127.0.0.1:8000");
    EXPECT_EQ(kinds.count(), 1);
    EXPECT_EQ(toastTitle(), "You're sharing your entire screen");
    EXPECT_EQ(toast.detail(), "Switch to the “Quib” window.");
    EXPECT_EQ(toast.actionTitle(), "How?");
    EXPECT_EQ(target.hiddenForSafety(), std::vector<std::string>{"chat"}) << "webex is a meeting app";
    EXPECT_TRUE(iconic(2) && iconic(3));
    EXPECT_FALSE(iconic(5));
    EXPECT_FALSE(overlay.visible);
    EXPECT_TRUE(target.hidesOwnWindows());
    EXPECT_EQ(engine.starts, 1) << "the share wants the \"Quib\" window";

    // A tick with the share unchanged must not run the reactions again, which would bring the
    // toast back each second.
    second();
    EXPECT_EQ(kinds.count(), 1) << "the same share is no change";

    removeWindow(40);
    // Clears the warning, so that a toast found after the next tick could only come from the end
    // of the share.
    toast.dismiss();
    second();
    EXPECT_EQ(target.kind(), Kind::None);
    EXPECT_TRUE(target.hiddenForSafety().empty());
    EXPECT_FALSE(iconic(2) || iconic(3)) << "shown again";
    EXPECT_TRUE(iconic(4)) << "the window the user had minimised stays so";
    EXPECT_TRUE(overlay.visible);
    EXPECT_FALSE(target.hidesOwnWindows());
    EXPECT_EQ(toastTitle(), "") << "no toast when a share ends";
    // No call was found in this test, so the engine has no reason to run for another 30 s and
    // stops on the tick that sees the share end.
    EXPECT_EQ(engine.stops, 1);
}

// A share is told apart by its site as well as its kind. When "a.example" gives way to
// "b.example", the policy reacts again without forgetting what it hid before.
TEST_F(ShareTargetTest, ANewSiteWarnsAndHidesAgainKeepingTheAppsTheFirstShareHid) {
    target.start();
    setWindows({indicator(40, "a.example is sharing your screen.")});
    second();
    ASSERT_EQ(target.hiddenForSafety(), std::vector<std::string>{"chat"});

    // A private app started during the share, then a second site shares the screen.
    std::vector<WindowInfo> windows = app.windowInventory.windows();
    // The indicator comes first in the list and is replaced there. Working on a copy of the
    // present list keeps the chat windows minimised, as the first share left them.
    windows.front() = indicator(41, "b.example is sharing your screen.");
    windows.push_back(appWindow(7, 70, "Notes"));
    app.windowInventory.setWindows(windows);
    toast.dismiss();
    second();
    EXPECT_EQ(target.site(), "b.example");
    EXPECT_EQ(toastTitle(), "You're sharing your entire screen") << "warned again";
    // "chat" was already minimised when the second share began. It has to stay on this list all
    // the same, or it would not be shown again at the end.
    EXPECT_EQ(target.hiddenForSafety(), (std::vector<std::string>{"chat", "notes"}));
    EXPECT_TRUE(iconic(7));

    removeWindow(41);
    second();
    EXPECT_FALSE(iconic(2) || iconic(3) || iconic(7)) << "every app either share hid is shown again";
}

// A window share exposes nothing but the chosen window, so it hides nothing. It shows a toast only
// when it follows an entire-screen share whose hidden apps come back.
TEST_F(ShareTargetTest, AWindowShareAfterAnEntireScreenShareShowsTheAppsAgainAndSaysSo) {
    target.start();
    setWindows({indicator(40, "a.example is sharing a window.")});
    second();
    EXPECT_EQ(target.kind(), Kind::Window);
    EXPECT_EQ(toastTitle(), "") << "nothing was hidden: no toast";
    EXPECT_TRUE(overlay.visible);

    setWindows({indicator(40, "a.example is sharing your screen.")});
    second();
    ASSERT_FALSE(target.hiddenForSafety().empty());
    setWindows({indicator(40, "a.example is sharing a window.")});
    second();
    EXPECT_EQ(target.kind(), Kind::Window);
    EXPECT_TRUE(target.hiddenForSafety().empty());
    EXPECT_FALSE(iconic(2));
    EXPECT_EQ(toastTitle(), "Sharing a Window");
    EXPECT_EQ(toast.detail(), "Others see only the window you picked.");
    EXPECT_EQ(toast.actionTitle(), "");
    EXPECT_TRUE(overlay.visible) << "a window share shows our windows again";
}

// The setting governs the hiding of the apps and not the warning.
TEST_F(ShareTargetTest, WithoutHidingPrivateAppsOnlyTheToastComes) {
    settings.setHidesPrivateApps(false);
    target.start();
    setWindows({indicator(40, "a.example is sharing your screen.")});
    second();
    EXPECT_EQ(toastTitle(), "You're sharing your entire screen");
    EXPECT_TRUE(target.hiddenForSafety().empty());
    EXPECT_FALSE(iconic(2));
}

TEST_F(ShareTargetTest, AnAppUsingTheMicrophoneIsNeverHidden) {
    target.start();
    // A single check, so no call is on yet. The recording it found is already enough to spare the
    // chat app, although the app is on the private list.
    check({20});
    setWindows({indicator(40, "a.example is sharing your screen.")});
    second({20});
    EXPECT_EQ(target.kind(), Kind::EntireScreen);
    EXPECT_TRUE(target.hiddenForSafety().empty());
    EXPECT_FALSE(iconic(2));
}

TEST_F(ShareTargetTest, OurWindowsHideOnlyWhileProtectionIsOnAndFollowItsSwitch) {
    app.protection.setEnabled(false);
    target.start();
    setWindows({indicator(40, "a.example is sharing your screen.")});
    second();
    EXPECT_TRUE(overlay.visible) << "protection off: the user lets others see Quib";
    EXPECT_FALSE(target.hidesOwnWindows());
    // No second passes between these lines: the target follows the switch at once and does not
    // wait for its next tick.
    app.protection.setEnabled(true);
    EXPECT_FALSE(overlay.visible);
    app.protection.setEnabled(false);
    EXPECT_TRUE(overlay.visible);
}

// The first action only replaces the toast with an explanation, since opening our panel would show
// it to the audience. The second one is the user's consent and opens everything.
TEST_F(ShareTargetTest, HowShowsTheShareScreenOnlyAfterTheUserChoosesToBeSeen) {
    // Hidden beforehand, so that a panel seen later must have been opened by an action of the
    // toast.
    app.controller.hide();
    target.start();
    setWindows({indicator(40, "a.example is sharing your screen.")});
    second();
    ASSERT_TRUE(target.hidesOwnWindows());

    toast.performAction();  // "How?"
    EXPECT_EQ(toastTitle(), "Share the “Quib” window instead");
    EXPECT_FALSE(overlay.visible);
    EXPECT_FALSE(app.controller.isVisible()) << "nothing of ours comes up in front of the audience";
    EXPECT_EQ(toast.actionTitle(), "Show Anyway");

    toast.performAction();
    EXPECT_TRUE(overlay.visible);
    EXPECT_TRUE(app.controller.isVisible());
    EXPECT_EQ(app.navigator.topKind(), Navigator::Kind::Share);
    // Two ticks with the same share, which would hide the windows again if the choice were not
    // remembered.
    second();
    second();
    EXPECT_TRUE(overlay.visible) << "the user's choice holds for this share";

    // The site changes, so this is a new share, and the consent given for the previous one no
    // longer holds.
    setWindows({indicator(40, "b.example is sharing your screen.")});
    second();
    EXPECT_FALSE(overlay.visible) << "a new share hides them again";

    // With protection off our windows are not hidden, so there is nothing to ask about, and the
    // action leads straight to the share screen.
    app.protection.setEnabled(false);
    app.controller.hide();
    toast.performAction();
    EXPECT_TRUE(app.controller.isVisible()) << "not hidden: How? opens the share screen at once";
    EXPECT_EQ(app.navigator.topKind(), Navigator::Kind::Share);
}

// The first try comes on tick 1. The nine ticks after it reach tick 10, which is 9 s later and
// still too early, and tick 11 tries again.
TEST_F(ShareTargetTest, StartsAreSpacedTenSecondsApartWhileTheEngineReportsAProblem) {
    settings.setRunMode(ShareSettings::QuibModeRun::Always);
    engine.problem = true;
    target.start();
    second();
    EXPECT_EQ(engine.starts, 1) << "wanted: started at once";
    for (int i = 0; i < 9; ++i) {
        second();
    }
    EXPECT_EQ(engine.starts, 1);
    second();
    EXPECT_EQ(engine.starts, 2) << "10 s later";

    // The engine never came on, so when it is no longer wanted there must be no stop call.
    engine.problem = false;
    settings.setRunMode(ShareSettings::QuibModeRun::DuringCalls);
    second();
    EXPECT_EQ(engine.stops, 0) << "not running: nothing to stop";
    // This start comes 2 s after the last one. The spacing of ten seconds holds only while a
    // problem is reported.
    settings.setRunMode(ShareSettings::QuibModeRun::Always);
    second();
    EXPECT_EQ(engine.starts, 3) << "no problem: started on the first tick it is wanted";
}

// No time passes in this test: wantsSafeShare() works out its answer from the navigator, the panel
// and the monitor at each call. A screen pushed above the share screen counts too, but the panel
// must be visible and not compact.
TEST_F(ShareTargetTest, TheShareScreensShownExpandedKeepTheEngineWanted) {
    target.start();
    app.navigator.show(Navigator::Screen{Navigator::Kind::Share});
    EXPECT_EQ(target.wantsSafeShare(), ShareTarget::Reason::ShareScreenShown);
    app.navigator.push(Navigator::Screen{Navigator::Kind::PrivateApps});
    EXPECT_EQ(target.wantsSafeShare(), ShareTarget::Reason::ShareScreenShown);
    app.controller.toggleCompact();
    EXPECT_EQ(target.wantsSafeShare(), std::nullopt) << "compact";
    app.controller.toggleCompact();
    app.controller.hide();
    EXPECT_EQ(target.wantsSafeShare(), std::nullopt) << "hidden";
    app.controller.show();
    app.navigator.show(Navigator::Screen{Navigator::Kind::Home});
    EXPECT_EQ(target.wantsSafeShare(), std::nullopt) << "home";

    // The home screen is open and no call is on, so the captured window is the only reason left.
    // Its id is among the engine's windows, which makes it one of ours.
    engine.windows = {0x9001};
    monitor.windowCaptureChanged(0x9001, true);
    EXPECT_EQ(target.wantsSafeShare(), ShareTarget::Reason::QuibWindowCaptured);
}

// A display captured for a while counts as an entire-screen share where the platform reports it.
class ShareTargetDisplayCapture : public ShareTargetTest {
protected:
    // Only the kind of display signal differs from the base class, which prepares the desktop, the
    // settings and the monitor.
    ShareTargetDisplayCapture() : ShareTargetTest(CaptureEventSource::DisplaySignal::Sentinels) {}
};

TEST_F(ShareTargetDisplayCapture, LastingTwoSecondsDuringACallItIsAnEntireScreenShare) {
    // The call runs in the browser.
    target.start();
    // Pid 10 is the browser. With the chat app recording instead, it would be spared and the check
    // of the hidden apps at the end would fail.
    check({10});
    check({10});
    ASSERT_TRUE(target.isInCall());
    source.reportCaptured(source.sentinelOf(1));
    // The two steps close in on the limit: 1.9 s is too short, and exactly 2 s is enough.
    app.scheduler.advance(1900ms);
    EXPECT_FALSE(target.isCapturingEntireScreen()) << "1.9 s";
    app.scheduler.advance(100ms);
    EXPECT_TRUE(target.isCapturingEntireScreen()) << "2 s";
    // The display is still captured, but a captured "Quib" window outweighs that, and the answer
    // changes back at once.
    engine.windows = {0x9001};
    monitor.windowCaptureChanged(0x9001, true);
    EXPECT_FALSE(target.isCapturingEntireScreen()) << "a \"Quib\" window among the captured ones";
    monitor.windowCaptureChanged(0x9001, false);
    // The kind, the toast and the hiding are the work of a tick, so one more second has to pass.
    second({10});
    EXPECT_EQ(target.kind(), Kind::EntireScreenCaptured);
    EXPECT_EQ(toastTitle(), "An app is capturing your entire screen");
    EXPECT_EQ(toast.detail(), "If you're sharing it, switch to the “Quib” window.");
    EXPECT_EQ(toast.actionTitle(), "How?");
    EXPECT_EQ(target.hiddenForSafety(), std::vector<std::string>{"chat"});
}

TEST_F(ShareTargetDisplayCapture, WithTheQuibWindowAlwaysOnNoCallIsNeeded) {
    target.start();
    source.reportCaptured(source.sentinelOf(1));
    app.scheduler.advance(3s);
    EXPECT_FALSE(target.isCapturingEntireScreen()) << "no call";
    // The capture has already lasted 3 s, so the new mode is all that was lacking, and the answer
    // changes without another tick.
    settings.setRunMode(ShareSettings::QuibModeRun::Always);
    EXPECT_TRUE(target.isCapturingEntireScreen());
}

// Everything else that would make a capture count is in place: the mode is Always, a call is on
// and 5 s pass. The missing display signal alone decides.
TEST_F(ShareTargetTest, OnX11NoDisplayCaptureIsReportedSoNoCaptureCountsAsAShare) {
    settings.setRunMode(ShareSettings::QuibModeRun::Always);
    target.start();
    check({20});
    check({20});
    source.reportCaptured(0x7000);
    app.scheduler.advance(5s);
    EXPECT_EQ(monitor.displayCaptureDuration(), std::nullopt);
    EXPECT_EQ(target.kind(), Kind::None);
}

// The composition root's policy: it starts at launch, hides the overlay, and the termination
// steps show the hidden apps again.
TEST(ShareTargetInTheApp, StartsAtLaunchHidesTheOverlayAndShowsTheAppsAgainAtTermination) {
    AppServices::Options options;
    options.installedApp = [](const std::string&) { return std::nullopt; };
    test::AppOnFakes app(options);
    app.screens.setScreens({{QStringLiteral("DP-1"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
    app.services.shareSettings().setHidesPrivateApps(true);
    app.services.shareSettings().setPrivateApps({"chat"});
    // Set directly, as this test does not use the fixture. The indicator is there before the
    // launch, so the first tick already finds a share.
    app.windowInventory.setWindows(
        {indicator(40, "a.example is sharing your screen."), appWindow(2, 20, "Chat"), appWindow(3, 20, "Chat")});
    app.preferences.setShowOverlayAtLaunch(true);
    ShareTarget& target = app.services.shareTarget();
    AppDelegate delegate(app.services);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(app.controller.isVisible());
    // Without a root view the panel draws no frame: the policy starts when it is hidden first.
    app.controller.hide();
    ASSERT_TRUE(target.isStarted());
    app.controller.show();
    // The first tick of the policy. The panel was just shown again, so finding it hidden
    // afterwards is the work of the policy and not of the hide() above.
    app.scheduler.advance(1s);
    EXPECT_EQ(target.kind(), Kind::EntireScreen);
    EXPECT_FALSE(app.controller.isVisible());
    EXPECT_EQ(target.hiddenForSafety(), std::vector<std::string>{"chat"});

    // The indicator is still in the list, so it is the termination step, and not the end of the
    // share, that shows the apps again. Without it they would stay minimised after the program has
    // gone.
    delegate.applicationWillTerminate();
    EXPECT_TRUE(target.hiddenForSafety().empty());
    EXPECT_EQ(app.windowInventory.restored, (std::vector<WindowId>{2, 3}));
}

// The composition root's "Quib" windows follow a call: another app recording at two checks in
// a row starts them, and they go on the first tick 30 s after the last check that found it.
TEST(ShareTargetInTheApp, ACallRunsTheQuibWindowsUntil30sAfterTheLastCheckThatFoundIt) {
    AppServices::Options options;
    options.installedApp = [](const std::string&) { return std::nullopt; };
    test::AppOnFakes app(options);
    app.screens.setScreens({{QStringLiteral("DP-1"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
    app.windowInventory.setWindows({appWindow(5, 50, "Meeting", "Weekly call")});
    SafeShare& engine = app.services.safeShare();
    app.services.shareTarget().start();
    // One second of the policy; the sound server answers its query with `pids` recording.
    const auto second = [&app](const std::vector<std::int64_t>& pids) {
        // The tick has to come before the answer, because it makes the query that the answer
        // belongs to.
        app.scheduler.advance(1s);
        std::vector<MicrophoneUse> uses;
        for (std::int64_t pid : pids) {
            uses.push_back({pid, QStringLiteral("recording")});
        }
        app.microphoneUsers.answer(uses);
    };

    // Two seconds make one check: the first asks and the second evaluates. Four seconds are
    // therefore needed before the call is on.
    second({50});
    second({50});
    EXPECT_FALSE(engine.isStarting()) << "one check that finds a recording is no call";
    second({50});
    second({50});
    ASSERT_TRUE(engine.isStarting()) << "the second check in a row";
    // The real engine starts in two steps, unlike the fake one of the fixture: it stays in its
    // starting state until the compositor reports that it has finished.
    ASSERT_TRUE(app.shareCompositor.finishStart());
    EXPECT_TRUE(engine.isOn());
    EXPECT_EQ(engine.windowNumbers(), QSet<WindowId>{9000});
    const auto lastCall = app.clock.now();
    // No time has passed since the check on the fourth tick, so the loop takes 29 steps, and the
    // stop comes on the step after it.
    while (app.clock.now() - lastCall < 29s) {
        second({});
    }
    EXPECT_TRUE(engine.isOn()) << "29 s after the last check that found the call";
    EXPECT_EQ(app.shareCompositor.stopCount, 0);
    second({});
    EXPECT_FALSE(engine.isOn()) << "30 s after it";
    EXPECT_EQ(app.shareCompositor.stopCount, 1);
    EXPECT_TRUE(engine.windowNumbers().isEmpty());
    // One start in all: the engine must not be started again during the 30 s in which the call is
    // over but the windows still run.
    EXPECT_EQ(app.shareCompositor.startCount, 1);
}

}  // namespace
}  // namespace mosk
