/*
 * Runs the launch and termination callbacks in a fixed order, passing over empty ones, with one
 * flag for each sequence so that a repeated call does nothing. A reopen runs the same showOverlay
 * step as the launch.
 */
#include "AppDelegate.h"

namespace mosk {

namespace {
void run(const std::function<void()>& step) {
    if (step) {
        step();
    }
}
}  // namespace

AppDelegate::AppDelegate(LaunchSteps launch, TerminationSteps termination, QObject* parent)
    : QObject(parent), m_launch(std::move(launch)), m_termination(std::move(termination)) {}

void AppDelegate::applicationDidFinishLaunching() {
    if (m_launched) {
        return;
    }
    // Set before the steps run, so that a step which leads back here cannot start the services
    // twice.
    m_launched = true;
    run(m_launch.startCaptureProtection);
    run(m_launch.installMainMenu);
    run(m_launch.installStatusItem);
    run(m_launch.startHotKeys);
    run(m_launch.startCaptureMonitor);
    run(m_launch.startSharePolicy);
    run(m_launch.startUpdater);
    if (m_launch.showOverlayAtLaunch && m_launch.showOverlayAtLaunch()) {
        run(m_launch.showOverlay);
    }
}

void AppDelegate::applicationWillTerminate() {
    if (m_terminated) {
        return;
    }
    // Set first for the same reason: a step may itself trigger quitting.
    m_terminated = true;
    run(m_termination.showPrivateApps);
    run(m_termination.hidePrivacyCurtain);
    run(m_termination.saveNotes);
    run(m_termination.saveTabs);
    run(m_termination.flushDefaults);
}

bool AppDelegate::applicationShouldHandleReopen() {
    run(m_launch.showOverlay);
    return false;
}

}  // namespace mosk
