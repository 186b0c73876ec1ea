#pragma once

#include "api/ShareCompositor.h"
#include "api/WindowSystem.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mosk {

class AppIdentity;
class CaptureMonitor;
class CaptureProtection;
class Clock;
class Scheduler;
class Screens;
class ShareSettings;
class WindowInventory;
struct ScreenArea;

// The engine of the "Quib" windows: while it is on, every display has a "Quib" window of its
// own (made by the compositor), which meeting apps list like any other window and which shows a
// live copy of its display without what the active share setup leaves out (ContentFilter).
//
// The share policy decides when it runs and calls start() and stop(); it never starts by itself.
// A start that ended off (a failure, or no display) is not tried again for kStartSpacing, so a
// caller asking every second does not rebuild the windows every second. While on, the filter
// is rebuilt when the settings, the privacy curtain or the desktop's windows change (a window
// appears, another becomes active) and every kRefreshInterval. The windows are registered with
// the capture monitor while they exist.
//
// A compositor failure while on (an X error, a lost connection, a window closed by another
// program) stops the engine with a problem, so that the picture never freezes while the views
// say it is live; the policy's next start makes new windows.
//
// Main thread only.
class SafeShare : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn NOTIFY isOnChanged)
    Q_PROPERTY(bool isStarting READ isStarting NOTIFY isStartingChanged)
    // Empty when there is nothing to report.
    Q_PROPERTY(QString problem READ problemText NOTIFY problemChanged)
    Q_PROPERTY(bool isBeingShared READ isBeingShared NOTIFY isBeingSharedChanged)

public:
    static constexpr std::chrono::milliseconds kRefreshInterval{3000};
    static constexpr std::chrono::milliseconds kStartSpacing{10000};
    // The menu-bar cover's least height, in pixels.
    static constexpr int kMinimumCoverHeight = 24;

    struct Dependencies {
        ShareCompositor& compositor;
        Screens& screens;
        WindowInventory& windows;
        Scheduler& scheduler;
        Clock& clock;
        CaptureMonitor& monitor;
        CaptureProtection& protection;
        ShareSettings& settings;
        AppIdentity& identity;
        // Apps that hiding all other apps never leaves out: meeting apps, microphone users.
        std::function<std::set<std::string>()> keptApps;
        // The privacy curtain's windows; empty while it is down.
        std::function<std::set<WindowId>()> curtainWindows;
        std::string ownAppId;
        std::int64_t ownPid = 0;
    };

    // One display's "Quib" window.
    struct Session {
        QString displayId;  // ScreenArea::stableId()
        ShareWindowSpec spec;
        WindowId window = 0;
    };

    explicit SafeShare(Dependencies dependencies, QObject* parent = nullptr);
    ~SafeShare() override;

    bool isOn() const { return m_isOn; }
    bool isStarting() const { return m_isStarting; }
    const std::optional<QString>& problem() const { return m_problem; }
    // On, and a capturer has had one of the windows selected for the capture monitor's 2 s.
    // On X11 that is a capturer redirecting the window: a share, or a picker's thumbnail.
    bool isBeingShared() const;
    // The windows made since the last stop().
    const QSet<WindowId>& windowNumbers() const { return m_windowNumbers; }
    const std::vector<Session>& sessions() const { return m_sessions; }
    // Whether `window` is one of the "Quib" windows now.
    bool ownsWindow(WindowId window) const { return m_windowNumbers.contains(window); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    // What the windows leave out changed: refreshed now while on, else nothing.
    void settingsChanged();

    // The windows the engine makes for `displays` (in their order): parked left of the
    // leftmost display, titled "Quib", or "Quib — <name>" with several displays.
    static std::vector<ShareWindowSpec> windowSpecs(const QList<ScreenArea>& displays);

signals:
    void isOnChanged();
    void isStartingChanged();
    void problemChanged();
    void isBeingSharedChanged();
    // The windows came or went (the live preview follows them).
    void windowsChanged();

private:
    QString problemText() const { return m_problem.value_or(QString()); }
    void setOn(bool on);
    void setStarting(bool starting);
    void setProblem(std::optional<QString> problem);
    void updateBeingShared();
    void started(const QList<WindowId>& windows);
    void failed(const QString& problem);
    void endedOff();
    // Refreshes in the next turn (several reasons in one turn make one refresh).
    void scheduleRefresh();
    void refreshFilters();
    void scheduleTimer();
    // What the windows show now; none when the desktop's windows could not be read.
    std::optional<ShareContent> content(const std::vector<QRect>& displays);

    Dependencies m_deps;
    bool m_isOn = false;
    bool m_isStarting = false;
    std::optional<QString> m_problem;
    bool m_wasBeingShared = false;
    std::vector<Session> m_sessions;
    QSet<WindowId> m_windowNumbers;
    // Each start and stop moves it on: the work of an earlier start or watch does nothing.
    quint64 m_generation = 0;
    bool m_refreshPending = false;
    // When a start last ended off by itself.
    std::optional<std::chrono::steady_clock::time_point> m_endedOffAt;
};

}  // namespace mosk
