#include "AppDelegate.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace mosk {
namespace {

// A delegate whose every step records its name.
class RecordingDelegate {
public:
    // The step functions capture this, so a recorder must stay where it was built: a copy or a
    // move would leave them writing to the old object.
    explicit RecordingDelegate(bool showAtLaunch) {
        AppDelegate::LaunchSteps launch;
        launch.startCaptureProtection = record("captureProtection");
        launch.installMainMenu = record("mainMenu");
        launch.installStatusItem = record("statusItem");
        launch.startHotKeys = record("hotKeys");
        launch.startCaptureMonitor = record("captureMonitor");
        launch.startSharePolicy = record("sharePolicy");
        launch.startUpdater = record("updater");
        // This step returns a value, so it can't use record(). It logs the read as well, which
        // lets the tests see when the setting is consulted.
        launch.showOverlayAtLaunch = [this, showAtLaunch] {
            steps.push_back("readShowAtLaunch");
            return showAtLaunch;
        };
        launch.showOverlay = record("showOverlay");
        AppDelegate::TerminationSteps termination;
        termination.showPrivateApps = record("showPrivateApps");
        termination.hidePrivacyCurtain = record("hideCurtain");
        termination.saveNotes = record("saveNotes");
        termination.saveTabs = record("saveTabs");
        termination.flushDefaults = record("flushDefaults");
        delegate = std::make_unique<AppDelegate>(std::move(launch), std::move(termination));
    }

    // Keeps only the pointer, so name must outlive the returned function; the callers pass string
    // literals.
    std::function<void()> record(const char* name) {
        return [this, name] { steps.emplace_back(name); };
    }

    // Declared before delegate so that it is destroyed after it, and the steps held there never
    // outlive the list they write to.
    std::vector<std::string> steps;
    std::unique_ptr<AppDelegate> delegate;
};

using Steps = std::vector<std::string>;

TEST(AppDelegate, LaunchRunsEveryStepOnceInOrderAndShowsTheOverlayWhenAsked) {
    RecordingDelegate recording(true);
    recording.delegate->applicationDidFinishLaunching();
    // The repeat must add nothing: the expected list holds each name once.
    recording.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(recording.steps, (Steps{"captureProtection", "mainMenu", "statusItem", "hotKeys", "captureMonitor",
                                      "sharePolicy", "updater", "readShowAtLaunch", "showOverlay"}));
}

TEST(AppDelegate, WithShowAtLaunchOffTheOverlayWaitsForAReopen) {
    RecordingDelegate recording(false);
    recording.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(recording.steps.back(), "readShowAtLaunch");
    // Drops the launch names, so the next comparison sees only what the reopen added.
    recording.steps.clear();
    EXPECT_FALSE(recording.delegate->applicationShouldHandleReopen());
    EXPECT_EQ(recording.steps, Steps{"showOverlay"});
}

TEST(AppDelegate, AMissingStepIsSkipped) {
    RecordingDelegate recording(true);
    // Cleared after construction, so this passes only if the delegate looks at its steps when
    // launching.
    recording.delegate->launchSteps().installMainMenu = nullptr;
    recording.delegate->launchSteps().startUpdater = nullptr;
    recording.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(recording.steps, (Steps{"captureProtection", "statusItem", "hotKeys", "captureMonitor", "sharePolicy",
                                      "readShowAtLaunch", "showOverlay"}));
}

TEST(AppDelegate, TerminationRunsItsStepsOnceInOrder) {
    RecordingDelegate recording(true);
    recording.delegate->applicationWillTerminate();
    recording.delegate->applicationWillTerminate();
    EXPECT_EQ(recording.steps, (Steps{"showPrivateApps", "hideCurtain", "saveNotes", "saveTabs", "flushDefaults"}));
}

struct SignalCase {
    const char* name;
    int signalNumber;
};
void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminationSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminationSignal, RunsTheTerminationStepsOnTheMainThread) {
    RecordingDelegate recording(true);
    // Must exist before the raise below, since the default action of SIGTERM and SIGINT ends the
    // test process.
    TerminationSignals signalsSeen;
    // Zero means nothing has arrived yet; no real signal has that number.
    int received = 0;
    QObject::connect(&signalsSeen, &TerminationSignals::terminationRequested, recording.delegate.get(),
                     [&](int signalNumber) {
                         received = signalNumber;
                         recording.delegate->applicationWillTerminate();
                     });
    std::raise(GetParam().signalNumber);
    QDeadlineTimer deadline(5000);
    // Delivery may need the event loop, so it is pumped in slices of up to 20 ms. After 5 seconds
    // the loop gives up and the expectations fail instead of hanging.
    while (received == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(received, GetParam().signalNumber);
    EXPECT_EQ(recording.steps, (Steps{"showPrivateApps", "hideCurtain", "saveNotes", "saveTabs", "flushDefaults"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminationSignal,
                         testing::Values(SignalCase{"sigterm", SIGTERM}, SignalCase{"sigint", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
