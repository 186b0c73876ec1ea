#pragma once

#include "api/WindowSystem.h"

#include <MoskCore/EntireScreenCapture.h>

#include <QHash>
#include <QObject>

#include <cstdint>

namespace mosk {

// A display's number (the platform's own numbering).
using DisplayId = std::uint32_t;

// What the platform lets the program learn about other programs capturing the screen or the
// program's own windows. Main thread only; every signal arrives on the main thread.
//
// A window reported captured means that some capturer has that window selected: it may be
// sharing it, or only showing it in a picker's preview. It never proves that a call is on.
class CaptureEventSource : public QObject {
    Q_OBJECT

public:
    // How a capture of a whole display shows, if at all. Fixed for a source.
    enum class DisplaySignal {
        None,          // it does not show
        Sentinels,     // through capture reports about sentinel windows, one per display
        WatcherProbe,  // through asking whether a screen watcher is present
    };

    using QObject::QObject;

    // Begins reporting. False when window capture cannot be observed at all here: nothing
    // will be reported, and a later call tries again. True at once when already started.
    virtual bool start() = 0;
    // Ends reporting; the watched windows stay registered for a later start.
    virtual void stop() = 0;
    // Registers or drops one of the program's windows whose capture is to be reported.
    // Sources that observe every window of the desktop need no registration and ignore it.
    virtual void setWatched(WindowId window, bool watched) = 0;
    virtual DisplaySignal displaySignal() const = 0;
    // Sentinels only: removes the earlier sentinel windows and places one capturable sentinel
    // per display; returns each new sentinel's window with its display.
    virtual QHash<WindowId, DisplayId> placeSentinels() { return {}; }
    // WatcherProbe only: whether a screen watcher is present now (blocks briefly).
    virtual bool isScreenWatcherPresent() { return false; }

signals:
    // A capture report about one window (for sentinels, any capture flag counts).
    void captureEvent(mosk::EntireScreenCapture::WindowCaptureEvent event);
    // A watched window whose capture this source cannot observe; nothing more is reported
    // about it.
    void windowUnobservable(mosk::WindowId window);
    // The displays were added, removed or rearranged (Sentinels only).
    void displaysChanged();
};

}  // namespace mosk
