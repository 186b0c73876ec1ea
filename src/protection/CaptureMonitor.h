#pragma once

#include "api/CaptureEventSource.h"
#include "api/Clock.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <chrono>
#include <functional>
#include <optional>

namespace mosk {

class CaptureProtection;
class Scheduler;

// What other programs capture: which of the program's windows a capturer has selected, and
// for how long a whole display has been captured. Built on a CaptureEventSource; readers
// must not take more from it than the source can know:
// - a window in `capturedWindows` or `sharedWindows` is selected by some capturer: it is
//   being shared, or shown in a picker's preview; that a call is on is not implied;
// - windows the source cannot observe are listed in `unobservedWindows`, never reported;
// - without a display signal (`observesDisplays()` false) the display fields stay empty and
//   `displayCaptureDuration()` is absent.
// Main thread only. Times come from the clock, delayed work from the scheduler.
class CaptureMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSet<quint32> sharedWindows READ sharedWindows NOTIFY sharedWindowsChanged)
    Q_PROPERTY(QSet<quint32> unobservedWindows READ unobservedWindows NOTIFY unobservedWindowsChanged)
    Q_PROPERTY(bool observesWindows READ observesWindows NOTIFY startedChanged)
    Q_PROPERTY(bool observesDisplays READ observesDisplays NOTIFY startedChanged)

public:
    using TimePoint = Clock::TimePoint;
    struct Sentinel {
        WindowId window = 0;
        DisplayId display = 0;
    };
    // Asks `question` while the Quib windows' capture streams are paused, and hands its answer
    // to `done` later on the main thread; hands none (without asking) when there is nothing to
    // pause.
    using PausedQuestion =
        std::function<void(std::function<bool()> question, std::function<void(std::optional<bool>)> done)>;

    // How long a window must stay captured before it counts as shared.
    static constexpr std::chrono::milliseconds kSharedAfter{2000};
    // Watcher probe intervals: while no watcher is known, and while one is.
    static constexpr std::chrono::seconds kProbeInterval{10};
    static constexpr std::chrono::seconds kProbeIntervalWatcherKnown{4};

    // Nothing is borrowed beyond the monitor's life; all four outlive it.
    CaptureMonitor(CaptureEventSource& source, Clock& clock, Scheduler& scheduler, CaptureProtection& protection,
                   QObject* parent = nullptr);
    ~CaptureMonitor() override;

    // Starts the source once; when the source cannot observe anything, stays unstarted and a
    // later call tries again. With a sentinel source, places the sentinels and replaces them
    // whenever the displays change.
    void start();
    // Stops the source (at quit). The state stays as it was.
    void stop();
    bool isStarted() const { return m_started; }

    // Registers the program's windows whose capture is to be watched (the Quib windows).
    void watch(const QSet<WindowId>& windows);
    // Drops windows from the capture state and stops watching them; readers of
    // `sharedWindows` are told only when one of them was there.
    void forget(const QSet<WindowId>& windows);

    // Selected by a capturer for at least kSharedAfter, and still selected.
    QSet<quint32> sharedWindows() const { return m_sharedWindows; }
    // Selected by a capturer right now (not observed: read when needed).
    const QSet<WindowId>& capturedWindows() const { return m_capturedWindows; }
    // Each captured display with the time of its first capture report.
    const QHash<DisplayId, TimePoint>& capturedDisplays() const { return m_capturedDisplays; }
    const QHash<WindowId, Sentinel>& sentinels() const { return m_sentinels; }
    std::optional<TimePoint> watcherSince() const { return m_watcherSince; }
    // Watched windows whose capture the source cannot observe.
    QSet<quint32> unobservedWindows() const { return m_unobservedWindows; }
    bool observesWindows() const { return m_started; }
    bool observesDisplays() const;

    // Seconds since the earliest known start of a whole-display capture; absent when none.
    std::optional<std::chrono::duration<double>> displayCaptureDuration() const;

    // Starts a watcher probe when the source has one and it is due; returns at once.
    void probeWatchersIfDue();
    // Forgets a found screen watcher; the probe's pacing stays as it was.
    void resetWatcherProbe();
    // How the probe pauses the Quib windows' capture; unset, it asks directly.
    void setPausedQuestion(PausedQuestion pausedQuestion) { m_pausedQuestion = std::move(pausedQuestion); }

    // One capture report (the source's signal lands here).
    void handle(const EntireScreenCapture::WindowCaptureEvent& event);
    void windowCaptureChanged(WindowId window, bool captured);
    void placeSentinels();

signals:
    void sharedWindowsChanged();
    void capturedDisplaysChanged();
    void watcherSinceChanged();
    void unobservedWindowsChanged();
    void startedChanged();

private:
    void setWatcherSince(std::optional<TimePoint> since);
    void finishProbe(std::optional<bool> watcherPresent);
    void markUnobservable(WindowId window);

    CaptureEventSource& m_source;
    Clock& m_clock;
    Scheduler& m_scheduler;
    CaptureProtection& m_protection;
    PausedQuestion m_pausedQuestion;

    QSet<quint32> m_sharedWindows;
    QSet<WindowId> m_capturedWindows;
    QHash<DisplayId, TimePoint> m_capturedDisplays;
    bool m_started = false;
    QHash<WindowId, Sentinel> m_sentinels;
    bool m_observesDisplayChanges = false;
    std::optional<TimePoint> m_watcherSince;
    bool m_probing = false;
    std::optional<TimePoint> m_lastProbe;  // none: the distant past
    QSet<quint32> m_unobservedWindows;
    // Each captured window's capture, numbered: a pending shared check counts only for the
    // capture that scheduled it, not for a later one after a release.
    QHash<WindowId, quint64> m_captureGeneration;
    quint64 m_nextGeneration = 1;
};

}  // namespace mosk
