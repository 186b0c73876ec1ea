/*
 * Turns capture reports into state that other code can read, with a signal when a set or a start
 * time changes. Reports enter at handle(), which splits them: one about a sentinel window speaks
 * for a whole display, one about another window goes to windowCaptureChanged(), where it must last
 * before the window counts as shared. A source without sentinels may offer a watcher probe
 * instead, paced by probeWatchersIfDue() and ended by finishProbe(). Both display paths meet in
 * displayCaptureDuration(), which takes the earliest start it knows.
 */
#include "CaptureMonitor.h"

#include "CaptureProtection.h"
#include "api/Scheduler.h"

#include <QPointer>

#include <algorithm>

namespace mosk {

CaptureMonitor::CaptureMonitor(CaptureEventSource& source, Clock& clock, Scheduler& scheduler,
                               CaptureProtection& protection, QObject* parent)
    : QObject(parent), m_source(source), m_clock(clock), m_scheduler(scheduler), m_protection(protection) {
    connect(&m_source, &CaptureEventSource::captureEvent, this, &CaptureMonitor::handle);
    connect(&m_source, &CaptureEventSource::windowUnobservable, this, &CaptureMonitor::markUnobservable);
}

CaptureMonitor::~CaptureMonitor() { stop(); }

void CaptureMonitor::start() {
    if (m_started) {
        return;
    }
    if (!m_source.start()) {
        return;
    }
    m_started = true;
    if (m_source.displaySignal() == CaptureEventSource::DisplaySignal::Sentinels) {
        placeSentinels();
        if (!m_observesDisplayChanges) {
            m_observesDisplayChanges = true;
            connect(&m_source, &CaptureEventSource::displaysChanged, this, &CaptureMonitor::placeSentinels);
        }
    }
    // Emitted after the sentinels are placed, so a slot that reads sentinels() here finds them
    // filled in.
    emit startedChanged();
}

void CaptureMonitor::stop() {
    if (m_started) {
        m_source.stop();
    }
}

bool CaptureMonitor::observesDisplays() const {
    return m_started && m_source.displaySignal() != CaptureEventSource::DisplaySignal::None;
}

void CaptureMonitor::watch(const QSet<WindowId>& windows) {
    for (WindowId window : windows) {
        m_source.setWatched(window, true);
    }
}

void CaptureMonitor::forget(const QSet<WindowId>& windows) {
    bool wasShared = false;
    bool wasUnobserved = false;
    for (WindowId window : windows) {
        m_source.setWatched(window, false);
        m_capturedWindows.remove(window);
        m_captureGeneration.remove(window);
        // The removal stands left of the ||, so it runs for every window. Swapped, the first hit
        // would short-circuit the rest and leave later windows in the set.
        wasShared = m_sharedWindows.remove(window) || wasShared;
        wasUnobserved = m_unobservedWindows.remove(window) || wasUnobserved;
    }
    // One signal for the whole batch, sent after the loop, so listeners never see a half-removed
    // set.
    if (wasShared) {
        emit sharedWindowsChanged();
    }
    if (wasUnobserved) {
        emit unobservedWindowsChanged();
    }
}

void CaptureMonitor::handle(const EntireScreenCapture::WindowCaptureEvent& event) {
    const auto window = static_cast<WindowId>(event.windowID);
    const auto sentinel = m_sentinels.constFind(window);
    if (sentinel != m_sentinels.constEnd()) {
        const DisplayId display = sentinel->display;
        if (event.isCaptured) {
            // Only the first report sets the time. Repeated reports must not restart the duration.
            if (!m_capturedDisplays.contains(display)) {
                m_capturedDisplays.insert(display, m_clock.now());
                emit capturedDisplaysChanged();
            }
        } else if (m_capturedDisplays.remove(display) > 0) {
            emit capturedDisplaysChanged();
        }
        // A sentinel stands for its display and must not reach the window sets, or it would be
        // listed as a shared window.
        return;
    }
    windowCaptureChanged(window, event.isWindowCapture);
}

void CaptureMonitor::windowCaptureChanged(WindowId window, bool captured) {
    if (captured) {
        // A repeated report keeps the running generation, so it neither restarts the delay nor
        // schedules a second check.
        if (m_capturedWindows.contains(window)) {
            return;
        }
        m_capturedWindows.insert(window);
        // Example: captured at 0 s as number 1, released at 1 s, captured again at 1.5 s as number
        // 2. The check at 2 s finds 2 instead of 1 and does nothing; the one at 3.5 s marks the
        // window as shared.
        const quint64 generation = m_nextGeneration++;
        m_captureGeneration.insert(window, generation);
        m_scheduler.after(kSharedAfter, this, [this, window, generation] {
            if (m_capturedWindows.contains(window) && m_captureGeneration.value(window) == generation &&
                !m_sharedWindows.contains(window)) {
                m_sharedWindows.insert(window);
                emit sharedWindowsChanged();
            }
        });
        return;
    }
    m_capturedWindows.remove(window);
    m_captureGeneration.remove(window);
    if (m_sharedWindows.remove(window)) {
        emit sharedWindowsChanged();
    }
}

// Retires the old sentinels before asking for new ones. Captured displays are cleared with them,
// because a later release report for an old sentinel would no longer be matched to its display and
// the entry would stay.
void CaptureMonitor::placeSentinels() {
    for (auto sentinel = m_sentinels.constBegin(); sentinel != m_sentinels.constEnd(); ++sentinel) {
        m_protection.removeExempt(sentinel.key());
    }
    m_sentinels.clear();
    if (!m_capturedDisplays.isEmpty()) {
        m_capturedDisplays.clear();
        emit capturedDisplaysChanged();
    }
    const QHash<WindowId, DisplayId> placed = m_source.placeSentinels();
    for (auto sentinel = placed.constBegin(); sentinel != placed.constEnd(); ++sentinel) {
        // Exempt windows count as capturable, so sentinels are not put on the list of windows a
        // screen grab leaves out.
        m_protection.insertExempt(sentinel.key());
        m_sentinels.insert(sentinel.key(), {sentinel.key(), sentinel.value()});
    }
}

// Example: a watcher since 10 s and displays since 12 s and 7 s, read at 20 s, give 13 seconds.
std::optional<std::chrono::duration<double>> CaptureMonitor::displayCaptureDuration() const {
    std::optional<TimePoint> earliest = m_watcherSince;
    for (const TimePoint since : m_capturedDisplays) {
        earliest = earliest ? std::min(*earliest, since) : since;
    }
    if (!earliest) {
        return std::nullopt;
    }
    return std::chrono::duration<double>(m_clock.now() - *earliest);
}

void CaptureMonitor::probeWatchersIfDue() {
    if (m_source.displaySignal() != CaptureEventSource::DisplaySignal::WatcherProbe) {
        return;
    }
    const std::chrono::seconds interval = m_watcherSince ? kProbeIntervalWatcherKnown : kProbeInterval;
    if (m_probing) {
        return;
    }
    // The interval runs from the last answer, not from the last request. With no watcher known and
    // an answer at 100 s, a call at 109 s returns and one at 110 s probes.
    if (m_lastProbe && m_clock.now() - *m_lastProbe < interval) {
        return;
    }
    // Set before the task is queued, so further calls made until the answer arrives do not queue a
    // second probe.
    m_probing = true;
    // The probe runs as a task of its own, after the caller has returned.
    m_scheduler.after(std::chrono::milliseconds::zero(), this, [this] {
        auto question = [this] { return m_source.isScreenWatcherPresent(); };
        if (m_pausedQuestion) {
            m_pausedQuestion(question, [self = QPointer<CaptureMonitor>(this)](std::optional<bool> answer) {
                if (self) {
                    self->finishProbe(answer);
                }
            });
        } else {
            finishProbe(question());
        }
    });
}

void CaptureMonitor::finishProbe(std::optional<bool> watcherPresent) {
    m_probing = false;
    m_lastProbe = m_clock.now();
    // No answer still counts for the pacing above, but leaves what is known about a watcher
    // untouched.
    if (!watcherPresent) {
        return;
    }
    if (*watcherPresent) {
        if (!m_watcherSince) {
            // The start is set back by the minimum duration, so a newly found watcher already
            // counts as having lasted that long. A watcher known earlier keeps its first start
            // time.
            setWatcherSince(m_clock.now() - std::chrono::duration_cast<Clock::TimePoint::duration>(
                                                EntireScreenCapture::minimumDuration));
        }
    } else {
        setWatcherSince(std::nullopt);
    }
}

void CaptureMonitor::resetWatcherProbe() { setWatcherSince(std::nullopt); }

void CaptureMonitor::setWatcherSince(std::optional<TimePoint> since) {
    if (since != m_watcherSince) {
        m_watcherSince = since;
        emit watcherSinceChanged();
    }
}

// A window stays listed until forget() drops it.
void CaptureMonitor::markUnobservable(WindowId window) {
    if (!m_unobservedWindows.contains(window)) {
        m_unobservedWindows.insert(window);
        emit unobservedWindowsChanged();
    }
}

}  // namespace mosk
