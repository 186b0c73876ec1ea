#pragma once

#include "api/CaptureEventSource.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QHash>

#include <chrono>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace mosk {

class XcbConnection;

// Window capture as X11 lets it be seen, through a connection of its own.
//
// X11 sends no notice when a program captures a window. What can be seen: a capturer that
// shares a window (measured with Chromium's window share under openbox, xfwm4, icewm,
// fluxbox, with and without picom or xcompmgr) Composite-redirects that window itself, and
// CompositeNameWindowPixmap on the window succeeds only while someone redirects it. A look
// names a pixmap for each watched window (and frees it at once): a window that becomes
// redirected is reported captured, and released when that ends or the window goes away. The
// program itself never redirects its own windows.
//
// When to look: a redirected window draws into a pixmap of its own, so a window that was
// partly covered or partly off its display (as the "Quib" windows are, parked beside the
// displays) becomes wholly visible when a capturer redirects it, and partly hidden again when
// that ends or the capturer exits. The server reports both as a VisibilityNotify, and each
// such change (and a window mapped or destroyed) brings a look at once, at most one every
// kEventLookSpacing. A window wholly visible on a display changes no visibility when it is
// redirected: the slow look every kFallbackInterval finds that.
//
// A window that is already redirected when first seen mapped, before any capturer could
// have picked it, is redirected by a compositing window manager (metacity composites each
// client window itself): the signal means nothing there, so the window is reported
// unobservable and nothing more. A window that is not mapped cannot be judged and keeps its
// state. Whole-display capture leaves no trace on X11: no display signal.
//
// Main thread only; each look is one round trip to the server.
class CaptureEventSourceX11 final : public CaptureEventSource {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kEventLookSpacing{100};
    static constexpr std::chrono::milliseconds kFallbackInterval{1000};

    // Connects to `displayName` (null: $DISPLAY) when started.
    explicit CaptureEventSourceX11(const char* displayName = nullptr, QObject* parent = nullptr);
    ~CaptureEventSourceX11() override;

    // False without an X server or without Composite 0.2 (NameWindowPixmap).
    bool start() override;
    void stop() override;
    void setWatched(WindowId window, bool watched) override;
    DisplaySignal displaySignal() const override { return DisplaySignal::None; }

    // One look at every watched window (what the events and the slow timer run; callable
    // for measurements).
    void poll();
    // Replaces kFallbackInterval (tests that need the events alone set a long one).
    void setFallbackInterval(std::chrono::milliseconds interval);

private:
    enum class State { Unknown, Released, Captured, Unobservable };
    struct Watched {
        State state = State::Unknown;
        xcb_pixmap_t pixmap = 0;  // the id each look names and frees again
    };

    void updateTimer();
    void selectEvents(WindowId window, bool watched);
    void readEvents();
    void lookSoon();

    QByteArray m_displayName;
    std::unique_ptr<XcbConnection> m_connection;
    QTimer* m_timer = nullptr;      // the slow look
    QTimer* m_soonTimer = nullptr;  // a look asked for by an event
    QSocketNotifier* m_notifier = nullptr;
    QElapsedTimer m_lastLook;
    bool m_started = false;
    QHash<WindowId, Watched> m_watched;
};

}  // namespace mosk
