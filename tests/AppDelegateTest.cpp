#include "AppDelegate.h"
#include "AppOnFakes.h"
#include "ShareTarget.h"
#include "StatusItemController.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace mosk {
namespace {

// The root on fakes with one display; launch and termination run on the real services.
class AppDelegateTest : public testing::Test, protected test::AppOnFakes {
protected:
    AppDelegateTest() {
        screens.setScreens({{QStringLiteral("Display"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
        screens.setPointerPosition({800, 500});
    }

    AppDelegate& delegate() { return m_delegate; }

private:
    AppDelegate m_delegate{services};
};

TEST_F(AppDelegateTest, LaunchStartsProtectionThenHotKeysThenShowsTheOverlay) {
    // With protection off the rule gives windows ReadOnly; a window the rule never reached
    // reads as None.
    protection.setEnabled(false);
    int grabsWhenShown = -1;
    bool ruleAppliedWhenShown = false;
    QObject::connect(&controller, &OverlayController::isVisibleChanged, [&] {
        grabsWhenShown = hotKeyGrabber.grabCalls();
        ruleAppliedWhenShown = controller.panel() != nullptr &&
                               protection.sharingType(controller.panel()) == CaptureProtection::SharingType::ReadOnly;
    });
    delegate().applicationDidFinishLaunching();
    EXPECT_TRUE(controller.isVisible());
    EXPECT_GT(grabsWhenShown, 0) << "the shortcuts were registered before the overlay showed";
    EXPECT_TRUE(ruleAppliedWhenShown) << "protection started before the overlay showed";

    const int grabs = hotKeyGrabber.grabCalls();
    controller.hide();
    delegate().applicationDidFinishLaunching();
    EXPECT_EQ(hotKeyGrabber.grabCalls(), grabs) << "launch runs once";
    EXPECT_FALSE(controller.isVisible());
}

TEST_F(AppDelegateTest, WithShowAtLaunchOffTheOverlayWaitsForAReopen) {
    preferences.setShowOverlayAtLaunch(false);
    delegate().applicationDidFinishLaunching();
    EXPECT_FALSE(controller.isVisible());
    EXPECT_GT(hotKeyGrabber.grabCalls(), 0);
    EXPECT_TRUE(captureMonitor.isStarted()) << "with nothing to draw first, every service starts at launch";
    EXPECT_FALSE(delegate().applicationShouldHandleReopen());
    EXPECT_TRUE(controller.isVisible());
}

// What the overlay's first frame does not need starts once that frame is on screen: the tray
// icon (or the notice that there is no tray), the capture monitor, the share policy and the
// desktop's motion setting; without the overlay at launch they start at once, the monitor after
// the hot keys.
TEST_F(AppDelegateTest, TheServicesTheFirstFrameDoesNotNeedStartAfterItAndQuitStopsTheMonitor) {
    for (const bool overlayAtLaunch : {true, false}) {
        SCOPED_TRACE(overlayAtLaunch ? "overlay at launch" : "no overlay at launch");
        test::AppOnFakes app;
        app.preferences.setShowOverlayAtLaunch(overlayAtLaunch);
        AppDelegate launcher(app.services);
        int grabsWhenStarted = -1;
        QObject::connect(&app.captureMonitor, &CaptureMonitor::startedChanged,
                         [&] { grabsWhenStarted = app.hotKeyGrabber.grabCalls(); });
        launcher.applicationDidFinishLaunching();
        EXPECT_EQ(app.controller.isVisible(), overlayAtLaunch);
        if (overlayAtLaunch) {
            EXPECT_FALSE(app.captureMonitor.isStarted()) << "the monitor started before the first frame";
            EXPECT_FALSE(app.services.statusItem().isInstalled()) << "the tray icon was made before the first frame";
            EXPECT_FALSE(app.services.shareTarget().isStarted());
            EXPECT_EQ(app.screens.motionSettingReads(), 0);
            EXPECT_TRUE(app.controller.offersAppMenu()) << "the tray was not checked before the first frame";
            EXPECT_FALSE(app.controller.hasToast()) << "the no-tray notice came before the first frame";
            ASSERT_NE(app.controller.panel(), nullptr);
            emit app.controller.panel()->frameSwapped();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.captureMonitor.isStarted(); }, 5000));
        EXPECT_TRUE(app.captureEvents.isStarted());
        EXPECT_GT(grabsWhenStarted, 0) << "the monitor started before the shortcuts were registered";
        EXPECT_TRUE(app.captureEvents.watched().isEmpty()) << "nothing of the program is watched before the share windows";
        EXPECT_TRUE(app.services.statusItem().isInstalled());
        EXPECT_TRUE(app.services.shareTarget().isStarted());
        EXPECT_EQ(app.screens.motionSettingReads(), 1);
        // Tests run without widgets, so there is no tray: the overlay says so once it is on
        // screen (without the overlay at launch, when it is next shown).
        ASSERT_EQ(app.controller.hasToast(), overlayAtLaunch);
        if (overlayAtLaunch) {
            EXPECT_TRUE(app.controller.toast()->text.contains(QStringLiteral("no tray icons")));
        }

        if (overlayAtLaunch) {
            emit app.controller.panel()->frameSwapped();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(app.screens.motionSettingReads(), 1) << "a later frame starts nothing again";
        launcher.applicationWillTerminate();
        EXPECT_FALSE(app.captureEvents.isStarted());
    }
}

TEST_F(AppDelegateTest, TerminationFlushesTheDefaultsOnce) {
    delegate().applicationWillTerminate();
    delegate().applicationWillTerminate();
    EXPECT_EQ(defaults.flushCount(), 1);
}

struct SignalCase {
    const char* name;
    int signalNumber;
};
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class TerminationSignal : public AppDelegateTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(TerminationSignal, RunsTheTerminationStepsOnTheMainThread) {
    std::signal(GetParam().signalNumber, SIG_DFL);  // as a program started from a terminal finds it
    TerminationSignals signalsSeen;
    int received = 0;
    QObject::connect(&signalsSeen, &TerminationSignals::terminationRequested, &delegate(), [&](int signalNumber) {
        received = signalNumber;
        delegate().applicationWillTerminate();
    });
    std::raise(GetParam().signalNumber);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received != 0; }, 5000)) << "waited for the signal to reach the loop";
    EXPECT_EQ(received, GetParam().signalNumber);
    EXPECT_EQ(defaults.flushCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminationSignal,
                         testing::Values(SignalCase{"sigterm", SIGTERM}, SignalCase{"sigint", SIGINT},
                                         SignalCase{"sighup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppDelegateTest, AHangUpIgnoredAtStartStaysIgnored) {
    std::signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    {
        TerminationSignals signalsSeen;
        struct sigaction hangUp {};
        ASSERT_EQ(sigaction(SIGHUP, nullptr, &hangUp), 0);
        EXPECT_EQ(hangUp.sa_handler, SIG_IGN);
    }
    std::signal(SIGHUP, SIG_DFL);
}

}  // namespace
}  // namespace mosk
