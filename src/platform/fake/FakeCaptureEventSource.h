#pragma once

#include "api/CaptureEventSource.h"

#include <QList>
#include <QSet>

namespace mosk {

// A capture event source that reports what the test says, when the test says it.
class FakeCaptureEventSource final : public CaptureEventSource {
    Q_OBJECT

public:
    explicit FakeCaptureEventSource(DisplaySignal displaySignal = DisplaySignal::None, QObject* parent = nullptr)
        : CaptureEventSource(parent), m_displaySignal(displaySignal) {}

    bool start() override;
    void stop() override { m_started = false; }
    void setWatched(WindowId window, bool watched) override;
    DisplaySignal displaySignal() const override { return m_displaySignal; }
    QHash<WindowId, DisplayId> placeSentinels() override;
    bool isScreenWatcherPresent() override;

    // Fault: start() fails (nothing can be observed) until cleared.
    bool failStart = false;
    // The answer of the watcher probe.
    bool watcherPresent = false;

    // Reports a capture event about `window` (a sentinel's or any other) while started.
    void report(WindowId window, bool isWindowCapture, bool isCaptured);
    void reportCaptured(WindowId window) { report(window, true, true); }
    void reportReleased(WindowId window) { report(window, false, false); }
    void reportUnobservable(WindowId window) { emit windowUnobservable(window); }
    // The displays the next sentinels are placed on; with `announce`, says that they changed.
    void setDisplays(const QList<DisplayId>& displays, bool announce);

    bool isStarted() const { return m_started; }
    const QSet<WindowId>& watched() const { return m_watched; }
    // The current sentinels' windows by display.
    WindowId sentinelOf(DisplayId display) const { return m_sentinels.key(display, 0); }
    int probeCount() const { return m_probeCount; }

private:
    DisplaySignal m_displaySignal;
    bool m_started = false;
    QSet<WindowId> m_watched;
    QList<DisplayId> m_displays{1};
    QHash<WindowId, DisplayId> m_sentinels;
    WindowId m_nextSentinel = 0x7000;
    int m_probeCount = 0;
};

}  // namespace mosk
