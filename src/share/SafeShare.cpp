/*
 * Runs the life cycle of the display-copy windows and tells the compositor what they may show.
 * start() prepares one spec per display and hands them over with a first content; the compositor
 * answers through started() or failed(), and only started() turns the engine on. From then on,
 * change signals and a repeating timer lead to refreshFilters(), which rebuilds the content from a
 * window snapshot and the settings. m_generation ties delayed callbacks to the run that queued
 * them, and stop() takes back what started() registered.
 */
#include "SafeShare.h"

#include "AppIdentity.h"
#include "CaptureMonitor.h"
#include "CaptureProtection.h"
#include "ContentFilter.h"
#include "OpenWindow.h"
#include "ShareSettings.h"
#include "api/Clock.h"
#include "api/Scheduler.h"
#include "api/Screens.h"
#include "api/WindowInventory.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace mosk {

SafeShare::SafeShare(Dependencies dependencies, QObject* parent) : QObject(parent), m_deps(std::move(dependencies)) {
    connect(&m_deps.compositor, &ShareCompositor::started, this, &SafeShare::started);
    connect(&m_deps.compositor, &ShareCompositor::failed, this, &SafeShare::failed);
    connect(&m_deps.monitor, &CaptureMonitor::sharedWindowsChanged, this, &SafeShare::updateBeingShared);
    // Everything that changes what the windows leave out. Each refreshes only while on.
    ShareSettings* settings = &m_deps.settings;
    // The braced list compiles only while these signals share one pointer type; a signal with
    // other parameters needs a connect() of its own.
    for (auto changed : {&ShareSettings::hidesPrivateAppsChanged, &ShareSettings::privateAppsChanged,
                         &ShareSettings::hidesAllOtherAppsChanged, &ShareSettings::hidesNotificationsChanged,
                         &ShareSettings::hidesDesktopIconsChanged, &ShareSettings::replacesWallpaperChanged,
                         &ShareSettings::hidesDockChanged, &ShareSettings::hidesMenuBarChanged,
                         &ShareSettings::backgroundChanged, &ShareSettings::filtersChanged}) {
        connect(settings, changed, this, &SafeShare::settingsChanged);
    }
    // A window that appears, goes or becomes active; the curtain's windows come with it.
    connect(&m_deps.windows, &WindowInventory::changed, this, [this] {
        if (m_isOn) {
            scheduleRefresh();
        }
    });
}

SafeShare::~SafeShare() = default;

bool SafeShare::isBeingShared() const {
    if (!m_isOn) {
        return false;
    }
    const QSet<quint32> shared = m_deps.monitor.sharedWindows();
    // One captured window is enough, whichever display it copies.
    return std::any_of(m_windowNumbers.begin(), m_windowNumbers.end(),
                       [&](WindowId window) { return shared.contains(window); });
}

std::vector<ShareWindowSpec> SafeShare::windowSpecs(const QList<ScreenArea>& displays) {
    std::vector<ShareWindowSpec> specs;
    if (displays.isEmpty()) {
        return specs;
    }
    // The minimum over all displays, so negative origins count. With displays at x 0 and 1920, a
    // window 1920 wide parks at x -1919 and its last column is x 0; with the leftmost display at
    // -1280 it parks at -3199.
    int leftEdge = displays.first().frame.toRect().left();
    for (const ScreenArea& display : displays) {
        leftEdge = std::min(leftEdge, display.frame.toRect().left());
    }
    for (const ScreenArea& display : displays) {
        const QRect frame = display.frame.toRect();
        ShareWindowSpec spec;
        spec.display = frame;
        // All but its rightmost column lies left of the leftmost display.
        spec.parked = QRect(leftEdge - frame.width() + 1, frame.top(), frame.width(), frame.height());
        spec.title = displays.size() < 2
                         ? QStringLiteral("Quib")
                         : QCoreApplication::translate("mosk::SafeShare", "Quib — %1").arg(display.name);
        // The height between the display's top and its visible frame. A gap of 32 gives a cover of
        // 32, while a gap of 0 is raised to kMinimumCoverHeight, 24.
        const int panels = static_cast<int>(std::lround(display.visibleFrame.top() - display.frame.top()));
        spec.coverHeight = std::max(kMinimumCoverHeight, panels);
        specs.push_back(spec);
    }
    return specs;
}

void SafeShare::start() {
    if (m_isOn || m_isStarting) {
        return;
    }
    // The spacing counts from m_endedOffAt, which a plain stop() does not set. A call 9 s after a
    // failure returns here, one after 10 s goes ahead. Returning before the problem is cleared
    // keeps its text up during the wait.
    if (m_endedOffAt && m_deps.clock.now() - *m_endedOffAt < kStartSpacing) {
        return;
    }
    ++m_generation;
    setProblem(std::nullopt);
    const QList<ScreenArea> displays = m_deps.screens.screens();
    if (displays.isEmpty()) {
        // Nothing to copy: off, with nothing to report and nothing left behind.
        endedOff();
        return;
    }
    setStarting(true);
    const std::vector<ShareWindowSpec> specs = windowSpecs(displays);
    // The sessions must be in place before the compositor is asked, because started() checks their
    // number and fills in the windows by position. Window 0 means not made yet.
    m_sessions.clear();
    for (int i = 0; i < displays.size(); ++i) {
        m_sessions.push_back({displays[i].stableId(), specs[static_cast<std::size_t>(i)], 0});
    }
    std::vector<QRect> frames;
    for (const ShareWindowSpec& spec : specs) {
        frames.push_back(spec.display);
    }
    // Unreadable windows show nothing but the plain colour until the next refresh.
    ShareContent plain;
    plain.wallpaper = false;
    plain.background = ShareSettings::color(m_deps.settings.background());
    m_deps.compositor.start(specs, content(frames).value_or(plain));
}

void SafeShare::started(const QList<WindowId>& windows) {
    // Windows of a start that was stopped meanwhile are the compositor's to drop.
    if (!m_isStarting || windows.size() != static_cast<qsizetype>(m_sessions.size())) {
        // Still starting, so it is the count that is wrong. Windows and sessions pair by position:
        // with 2 displays and 1 window, a session would be left without one.
        if (m_isStarting) {
            failed(tr("Couldn't make the “Quib” window: it made %1 windows for %2 displays.")
                       .arg(windows.size())
                       .arg(m_sessions.size()));
        }
        return;
    }
    QSet<WindowId> made;
    for (std::size_t i = 0; i < m_sessions.size(); ++i) {
        m_sessions[i].window = windows[static_cast<qsizetype>(i)];
        made.insert(m_sessions[i].window);
        // Matched by removeExempt() in stop(), which finds the window through its session.
        m_deps.protection.insertExempt(m_sessions[i].window);
    }
    // isBeingShared() needs both these numbers and m_isOn, so they are set before
    // updateBeingShared() below.
    m_windowNumbers = made;
    m_deps.monitor.watch(made);
    // Goes before starting is cleared, so that no listener sees both flags false halfway through a
    // start that worked; in that state start() would begin another one.
    setOn(true);
    setStarting(false);
    const quint64 generation = m_generation;
    m_deps.scheduler.after(kRefreshInterval, this, [this, generation] {
        if (generation == m_generation) {
            scheduleTimer();
        }
    });
    emit windowsChanged();
    updateBeingShared();
    // Windows that appeared while the windows were being made.
    scheduleRefresh();
}

// Refreshes, then queues itself again. started() queues the first call, so these refreshes come
// about 3 s, 6 s and so on after the windows were made. stop() ends the chain by moving the
// generation on: a callback queued earlier returns without queuing another.
void SafeShare::scheduleTimer() {
    refreshFilters();
    const quint64 generation = m_generation;
    m_deps.scheduler.after(kRefreshInterval, this, [this, generation] {
        if (generation == m_generation && m_isOn) {
            scheduleTimer();
        }
    });
}

// Ends a start under way as well as a running engine. When already off, a late report neither sets
// a problem nor renews the spacing. stop() goes first, so a listener of problemChanged finds the
// engine off.
void SafeShare::failed(const QString& problem) {
    if (!m_isOn && !m_isStarting) {
        return;
    }
    stop();
    m_endedOffAt = m_deps.clock.now();
    setProblem(problem);
}

// For a start that made nothing: there is nothing to undo, but the spacing begins.
void SafeShare::endedOff() {
    m_endedOffAt = m_deps.clock.now();
    emit windowsChanged();
}

void SafeShare::stop() {
    if (!m_isOn && !m_isStarting) {
        return;
    }
    // Callbacks still queued do nothing from here on. A queued refresh then never reaches the line
    // that clears m_refreshPending, so the flag is cleared here; left true, it would make
    // scheduleRefresh() drop every request of the next run.
    ++m_generation;
    m_refreshPending = false;
    m_deps.compositor.stop();
    for (const Session& session : m_sessions) {
        // Still 0 when started() has not run, and then nothing was exempted.
        if (session.window != 0) {
            m_deps.protection.removeExempt(session.window);
        }
    }
    m_sessions.clear();
    // Needs the ids that watch() was given, so it comes before the set is cleared.
    m_deps.monitor.forget(m_windowNumbers);
    m_windowNumbers.clear();
    setOn(false);
    setStarting(false);
    // With m_isOn false the answer is false, so this emits only if a share was last reported.
    updateBeingShared();
    emit windowsChanged();
}

void SafeShare::settingsChanged() {
    if (m_isOn) {
        scheduleRefresh();
    }
}

void SafeShare::scheduleRefresh() {
    if (m_refreshPending) {
        return;
    }
    m_refreshPending = true;
    const quint64 generation = m_generation;
    m_deps.scheduler.after(std::chrono::milliseconds::zero(), this, [this, generation] {
        // Checked before the flag is cleared: a callback of an earlier run would otherwise mark
        // the present run's queued refresh as done.
        if (generation != m_generation) {
            return;
        }
        m_refreshPending = false;
        refreshFilters();
    });
}

void SafeShare::refreshFilters() {
    if (!m_isOn) {
        return;
    }
    // The rectangles recorded by start(), so the content is worked out for the areas the windows
    // were made for.
    std::vector<QRect> frames;
    for (const Session& session : m_sessions) {
        frames.push_back(session.spec.display);
    }
    // A list that cannot be read keeps what the windows show.
    if (const std::optional<ShareContent> shown = content(frames)) {
        m_deps.compositor.setContent(*shown);
    }
}

std::optional<ShareContent> SafeShare::content(const std::vector<QRect>& displays) {
    const WindowSnapshot snapshot = m_deps.windows.snapshot();
    if (!snapshot.ok) {
        return std::nullopt;
    }
    const ShareSettings& settings = m_deps.settings;
    ContentFilter::Inputs inputs;
    inputs.options.hidesPrivateApps = settings.hidesPrivateApps();
    inputs.options.privateApps = settings.privateApps();
    inputs.options.privateWindows = settings.privateWindows();
    inputs.options.hidesAllOtherApps = settings.hidesAllOtherApps();
    inputs.options.hidesNotifications = settings.hidesNotifications();
    inputs.options.hidesDesktopIcons = settings.hidesDesktopIcons();
    inputs.options.replacesWallpaper = settings.replacesWallpaper();
    inputs.options.hidesDock = settings.hidesDock();
    inputs.options.hidesMenuBar = settings.hidesMenuBar();
    // This callback and curtainWindows are optional; without one, its input keeps its default.
    if (m_deps.keptApps) {
        inputs.keptApps = m_deps.keptApps();
    }
    inputs.ownAppId = m_deps.ownAppId;
    inputs.ownPid = m_deps.ownPid;
    if (m_deps.curtainWindows) {
        inputs.curtainWindows = m_deps.curtainWindows();
    }
    // The rules are matched against the same snapshot the filter gets, so both work from one view
    // of the desktop.
    if (const auto windows = OpenWindow::allWindows(snapshot, m_deps.identity)) {
        inputs.privateWindows = m_deps.settings.privateWindowNumbers(*windows);
    }
    inputs.displays = displays;
    // The filter lives only within this method, so the snapshot and the captured `this` outlast
    // it.
    const ContentFilter filter(
        snapshot, [this](const WindowInfo& window) { return m_deps.identity.appIdOf(window).toStdString(); }, inputs);
    ShareContent shown;
    for (const WindowId frame : filter.shownFrames()) {
        shown.shownFrames.insert(frame);
    }
    shown.wallpaper = filter.showsWallpaper();
    shown.cover = filter.showsMenuBarCover();
    shown.background = ShareSettings::color(settings.background());
    return shown;
}

// Like the setters below, stores before it emits and skips an equal value, so listeners read the
// new state and repeated calls stay silent.
void SafeShare::setOn(bool on) {
    if (on != m_isOn) {
        m_isOn = on;
        emit isOnChanged();
    }
}

void SafeShare::setStarting(bool starting) {
    if (starting != m_isStarting) {
        m_isStarting = starting;
        emit isStartingChanged();
    }
}

void SafeShare::setProblem(std::optional<QString> problem) {
    if (problem != m_problem) {
        m_problem = std::move(problem);
        emit problemChanged();
    }
}

// isBeingShared() is worked out on demand, so m_wasBeingShared keeps the answer last reported.
// Call this after a change to m_isOn, m_windowNumbers or the monitor's windows, or the signal is
// missed.
void SafeShare::updateBeingShared() {
    const bool shared = isBeingShared();
    if (shared != m_wasBeingShared) {
        m_wasBeingShared = shared;
        emit isBeingSharedChanged();
    }
}

}  // namespace mosk
