#pragma once

#include "api/Clock.h"
#include "api/WindowSystem.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mosk {

class AppHider;
class CaptureMonitor;
class CaptureProtection;
class Navigator;
class OverlayController;
class Scheduler;
class ShareSettings;
class ShareToast;
class WindowInventory;

// The policy loop of safe sharing. Once a second (tick) it
// - detects calls: another app used the microphone at two call checks in a row (a check every
//   second tick; the sound server is asked on the tick before, off the main thread, so the
//   check reads a fresh answer without waiting);
// - works out what is shared now: the front-most sharing indicator of a browser (a window
//   above the normal ones titled "<site> is sharing your screen" or "... is sharing a window";
//   a minimised indicator still counts), else a whole-display capture that lasted 2 s during a
//   call (a signal X11 never gives);
// - reacts when that changes: warning toasts; for an entire-screen share it hides the private
//   apps (and, while capture protection is on, this program's own windows) and shows them again
//   when the share becomes a window, a tab or nothing;
// - starts and stops the "Quib" window engine as its reasons say.
//
// Apps hidden by several entire-screen shares in a row are all kept in hiddenForSafety, so
// that each is shown again. Nothing runs before start(). Main thread only; times come from the
// clock, the tick from the scheduler.
class ShareTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(mosk::ShareTarget::Kind kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(QString site READ site NOTIFY kindChanged)
    Q_PROPERTY(bool isInCall READ isInCall NOTIFY isInCallChanged)
    Q_PROPERTY(QStringList hiddenForSafety READ hiddenForSafetyForViews NOTIFY hiddenForSafetyChanged)
    Q_PROPERTY(bool hidesOwnWindows READ hidesOwnWindows NOTIFY hidesOwnWindowsChanged)

public:
    // What is being shared now. EntireScreenCaptured: no indicator, but a whole display has
    // been captured long enough during a call (or with the "Quib" window always on).
    enum class Kind { None, EntireScreen, Window, Tab, EntireScreenCaptured };
    Q_ENUM(Kind)

    struct Target {
        Kind kind = Kind::None;
        QString site;  // the indicator's text before its phrase; empty for None and EntireScreenCaptured

        friend bool operator==(const Target&, const Target&) = default;
    };

    // Why the "Quib" windows are wanted, in the order the reasons are tested.
    enum class Reason { RunsAlways, Sharing, QuibWindowCaptured, ShareScreenShown, RecentCall };

    // The engine of the "Quib" windows, as far as the policy drives it. Empty functions read as
    // false or empty, and do nothing.
    struct Engine {
        std::function<bool()> isOn;
        std::function<bool()> isStarting;
        // The last start failed (the engine shows why).
        std::function<bool()> hasProblem;
        // Every "Quib" window made since the engine last stopped.
        std::function<QSet<WindowId>()> windowNumbers;
        std::function<void()> start;
        std::function<void()> stop;
    };

    // One of this program's windows that an entire-screen share must not show.
    struct OwnWindow {
        std::function<bool()> isVisible;
        std::function<void()> hide;
        // Empty: not shown again by the policy (a panel that would take the keyboard).
        std::function<void()> show;
    };

    struct Dependencies {
        Clock& clock;
        Scheduler& scheduler;
        // The desktop's windows, for the sharing indicators.
        WindowInventory& windows;
        AppHider& apps;
        ShareSettings& settings;
        ShareToast& toast;
        CaptureMonitor& captureMonitor;
        CaptureProtection& protection;
        OverlayController& overlay;
        Navigator& navigator;
        Engine engine = {};
        std::vector<OwnWindow> ownWindows = {};
        // This program's app id (empty when it has none): its microphone use is no call.
        std::string ownAppId = {};
        // How many live previews are on screen (a probe for screen watchers pauses them).
        std::function<int()> previewViewers = {};
    };

    static constexpr std::chrono::milliseconds kTickInterval{1000};
    // After the last call check that found the call, the "Quib" window stays wanted this long.
    static constexpr std::chrono::seconds kCallTail{30};
    // Start attempts while the engine reports a problem are at least this far apart.
    static constexpr std::chrono::seconds kStartRetrySpacing{10};

    explicit ShareTarget(Dependencies dependencies, QObject* parent = nullptr);
    ~ShareTarget() override;

    // Starts the tick, once; the first tick comes one interval later.
    void start();
    bool isStarted() const { return m_started; }
    // One pass of the policy (the timer's work; tests call it on a fake clock).
    void tick();
    // Shows the apps in hiddenForSafety again and empties it (also at termination).
    void showPrivateApps();
    // Shows this program's windows again that the policy hid for an entire-screen share.
    void showOwnWindows();

    Kind kind() const { return m_kind.kind; }
    const QString& site() const { return m_kind.site; }
    const Target& target() const { return m_kind; }
    bool isInCall() const { return m_isInCall; }
    const std::vector<std::string>& hiddenForSafety() const { return m_hiddenForSafety; }
    bool hidesOwnWindows() const { return m_ownWindowsHidden; }
    std::int64_t ticks() const { return m_ticks; }

    // The indicator windows' verdict now: EntireScreen, Window or None (a tab share has no
    // window, and a title naming one is no indicator).
    Target current() const;
    bool isCapturingEntireScreen() const;
    // The first reason that holds; none when the "Quib" windows are not wanted.
    std::optional<Reason> wantsSafeShare() const;

    // The "How?" button of the entire-screen warnings: the share screen; while our windows are
    // hidden for the share, first a toast that says how to share the "Quib" window instead, and
    // the share screen only when the user asks for it there, knowing that others will see it.
    void explainEntireScreen();

signals:
    void kindChanged();
    void isInCallChanged();
    void hiddenForSafetyChanged();
    void hidesOwnWindowsChanged();

private:
    void schedule();
    void watchCall();
    void probeWatchers();
    void entireScreenStarted();
    void updateSafeShare();
    void updateOwnWindows();
    void hideOwnWindows();
    bool recentCall() const;
    bool quibWindowCaptured() const;
    QStringList hiddenForSafetyForViews() const;

    Dependencies m_deps;
    bool m_started = false;
    Target m_kind;
    std::vector<std::string> m_hiddenForSafety;
    bool m_isInCall = false;
    std::int64_t m_ticks = 0;
    std::int64_t m_callSeconds = 0;
    std::optional<Clock::TimePoint> m_lastCall;
    std::optional<Clock::TimePoint> m_lastStartAttempt;
    // Our windows the policy hid (indices into ownWindows), and whether the user chose to see
    // them during this entire-screen share.
    std::vector<std::size_t> m_hiddenOwnWindows;
    bool m_ownWindowsHidden = false;
    bool m_ownWindowsRevealed = false;
};

}  // namespace mosk
