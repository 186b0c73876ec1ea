#include "AppDelegate.h"
#include "AppOnFakes.h"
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
    EXPECT_FALSE(delegate().applicationShouldHandleReopen());
    EXPECT_TRUE(controller.isVisible());
}

TEST_F(AppDelegateTest, LaunchStartsTheCaptureMonitorAfterTheHotKeysAndQuitStopsIt) {
    int grabsWhenStarted = -1;
    bool overlayShownBeforeStart = false;
    QObject::connect(&captureMonitor, &CaptureMonitor::startedChanged, [&] {
        grabsWhenStarted = hotKeyGrabber.grabCalls();
        overlayShownBeforeStart = controller.isVisible();
    });
    delegate().applicationDidFinishLaunching();
    EXPECT_TRUE(captureMonitor.isStarted());
    EXPECT_TRUE(captureEvents.isStarted());
    EXPECT_GT(grabsWhenStarted, 0) << "the monitor started before the shortcuts were registered";
    EXPECT_FALSE(overlayShownBeforeStart) << "the overlay showed before the monitor started";
    EXPECT_TRUE(captureEvents.watched().isEmpty()) << "nothing of the program is watched before the share windows";

    delegate().applicationWillTerminate();
    EXPECT_FALSE(captureEvents.isStarted());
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
