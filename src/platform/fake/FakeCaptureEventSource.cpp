#include "fake/FakeCaptureEventSource.h"

namespace mosk {

bool FakeCaptureEventSource::start() {
    if (failStart) {
        return false;
    }
    m_started = true;
    return true;
}

void FakeCaptureEventSource::setWatched(WindowId window, bool watched) {
    if (watched) {
        m_watched.insert(window);
    } else {
        m_watched.remove(window);
    }
}

QHash<WindowId, DisplayId> FakeCaptureEventSource::placeSentinels() {
    m_sentinels.clear();
    for (DisplayId display : m_displays) {
        m_sentinels.insert(m_nextSentinel++, display);
    }
    return m_sentinels;
}

bool FakeCaptureEventSource::isScreenWatcherPresent() {
    ++m_probeCount;
    return watcherPresent;
}

void FakeCaptureEventSource::report(WindowId window, bool isWindowCapture, bool isCaptured) {
    if (!m_started) {
        return;
    }
    emit captureEvent({window, isWindowCapture, isCaptured});
}

void FakeCaptureEventSource::setDisplays(const QList<DisplayId>& displays, bool announce) {
    m_displays = displays;
    if (announce) {
        emit displaysChanged();
    }
}

}  // namespace mosk
