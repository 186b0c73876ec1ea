#pragma once

#include <QObject>

#include <functional>

namespace mosk {

// Starts the long-lived services in their fixed order once the application runs, undoes a
// share's side effects and saves the user's data when it terminates, and shows the overlay
// when the program is launched again. Each step is a plain call that finishes before the
// next; a step that has no service behind it is left empty and skipped. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    struct LaunchSteps {
        std::function<void()> startCaptureProtection;
        std::function<void()> installMainMenu;
        std::function<void()> installStatusItem;
        std::function<void()> startHotKeys;
        std::function<void()> startCaptureMonitor;
        std::function<void()> startSharePolicy;
        std::function<void()> startUpdater;
        std::function<bool()> showOverlayAtLaunch;
        std::function<void()> showOverlay;
    };
    struct TerminationSteps {
        std::function<void()> showPrivateApps;
        std::function<void()> hidePrivacyCurtain;
        std::function<void()> saveNotes;
        std::function<void()> saveTabs;
        // Last: pending user defaults reach the disk before the process ends.
        std::function<void()> flushDefaults;
    };

    AppDelegate(LaunchSteps launch, TerminationSteps termination, QObject* parent = nullptr);

    // Once, when the event loop runs.
    void applicationDidFinishLaunching();
    // Once, when the application is about to quit (quit command, SIGTERM, SIGINT).
    void applicationWillTerminate();
    // A second launch of the program: shows the overlay; always false (nothing further).
    bool applicationShouldHandleReopen();

    LaunchSteps& launchSteps() { return m_launch; }
    TerminationSteps& terminationSteps() { return m_termination; }

private:
    LaunchSteps m_launch;
    TerminationSteps m_termination;
    bool m_launched = false;
    bool m_terminated = false;
};

}  // namespace mosk
