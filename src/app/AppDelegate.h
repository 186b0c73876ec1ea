#pragma once

#include <QObject>

namespace mosk {

class AppServices;

// Starts the long-lived services in their fixed order once the application runs, undoes a
// share's side effects and saves the user's data when it terminates, and shows the overlay
// when the program is launched again. Each step is a plain call on a service of the root
// that finishes before the next. main.cpp builds it on the composition root, which must
// outlive it; the root knows nothing of it. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(AppServices& services, QObject* parent = nullptr);

    // Once, before the event loop runs: starts the work that the launch steps will wait for
    // and that can go on meanwhile (the overlay's views are compiled on the QML loader thread
    // when the overlay shows at launch).
    void applicationWillFinishLaunching();
    // Once, when the event loop runs.
    void applicationDidFinishLaunching();
    // Once, when the application is about to quit (quit command, SIGTERM, SIGINT).
    void applicationWillTerminate();
    // A second launch of the program: shows the overlay; always false (nothing further).
    bool applicationShouldHandleReopen();

private:
    // The launch steps the overlay's first frame does not need; once.
    void startBackgroundServices();
    void startBackgroundServicesAfterFirstFrame();

    AppServices& m_services;
    bool m_launched = false;
    bool m_backgroundStarted = false;
    bool m_terminated = false;
};

}  // namespace mosk
