#pragma once

#include "MoskCore/PrivateWindows.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace mosk {

class Scheduler;
class ShareSettings;

// Keeps the windows remembered for the private-window rules current, so that a window the
// user picked stays private after its title changes, even while the "Quib" window is off:
// every 2 s, while some share setup has a rule, it matches the rules against the open windows.
// A window list that could not be read changes nothing (the remembered windows stay until a
// list shows them closed). Main thread only.
class PrivateWindowWatch : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInterval{2000};

    struct Dependencies {
        ShareSettings& settings;
        Scheduler& scheduler;
        // Every window of a known app, this program's own included; none when the list could
        // not be read.
        std::function<std::optional<std::vector<PrivateWindows::Window>>()> allWindows;
    };

    explicit PrivateWindowWatch(Dependencies dependencies, QObject* parent = nullptr);

    bool isRunning() const { return m_running; }

private:
    void update();
    void schedule();
    void tick();

    Dependencies m_deps;
    bool m_running = false;
    // Ticks of an earlier run do nothing once the watch stopped (and perhaps started again).
    quint64 m_run = 0;
};

}  // namespace mosk
