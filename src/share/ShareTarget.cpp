/*
 * Turns what the desktop shows (browser indicators, microphone users, screen captures) into three
 * effects: warnings, hidden windows and a running or stopped engine. Each tick gathers evidence
 * first, then compares the result with m_kind, and reacts to a difference only once; the engine
 * decision follows on every tick because it also depends on settings, the overlay and elapsed
 * time. Control comes in from the tick, from the protection switch and from toast buttons, and
 * these paths meet in m_hiddenOwnWindows, m_ownWindowsHidden and m_ownWindowsRevealed. Within a
 * tick the order matters: call detection feeds the capture test, and the new kind must be stored
 * before windows and engine are updated.
 */
#include "ShareTarget.h"

#include "AppHider.h"
#include "CaptureMonitor.h"
#include "CaptureProtection.h"
#include "MoskCore/AppHiding.h"
#include "MoskCore/EntireScreenCapture.h"
#include "MoskCore/ShareIndicator.h"
#include "Navigator.h"
#include "OpenWindow.h"
#include "OverlayController.h"
#include "ShareSettings.h"
#include "ShareToast.h"
#include "api/Scheduler.h"
#include "api/WindowInventory.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace mosk {

namespace {

// Result is deduced from `fallback`, so the type of that argument fixes the return type: callers
// pass a typed empty set rather than {}.
template <typename Result, typename Function>
Result callOr(const Function& function, Result fallback) {
    return function ? function() : fallback;
}

}  // namespace

// The services in `dependencies` are held by reference and must outlive this object. The body goes
// through m_deps because the parameter's functions and strings have been moved out by then.
ShareTarget::ShareTarget(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {
    // Protection switched during an entire-screen share: our windows follow at once.
    connect(&m_deps.protection, &CaptureProtection::isEnabledChanged, this, &ShareTarget::updateOwnWindows);
}

ShareTarget::~ShareTarget() = default;

void ShareTarget::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    schedule();
}

// Each tick arms the next one only after its own work is done, so a slow pass delays the following
// tick instead of overlapping it. start() guards against a second chain, which would double the
// tick rate and break the two-second arithmetic in watchCall().
void ShareTarget::schedule() {
    m_deps.scheduler.after(kTickInterval, this, [this] {
        tick();
        schedule();
    });
}

void ShareTarget::tick() {
    ++m_ticks;
    if (m_ticks % 2 == 0) {
        watchCall();
    } else {
        // The next check reads this answer, which comes meanwhile from the sound server's thread.
        m_deps.apps.refreshMicrophoneUsers();
    }

    // An indicator outranks the capture test, which runs only when no indicator is found. The
    // capture result carries no site.
    Target candidate = current();
    if (candidate.kind == Kind::None) {
        probeWatchers();
        if (isCapturingEntireScreen()) {
            candidate = Target{Kind::EntireScreenCaptured, {}};
        }
    }

    // Target compares kind and site, so an entire-screen share that passes from one site to
    // another counts as a new share: the warning is given again and an earlier "Show Anyway" no
    // longer holds.
    if (candidate != m_kind) {
        // Read before showPrivateApps() empties the list. The "Sharing a Window" toast appears
        // only when apps were hidden, that is, when it answers an earlier warning.
        const bool hadHiddenApps = !m_hiddenForSafety.empty();
        m_kind = candidate;
        m_ownWindowsRevealed = false;
        emit kindChanged();
        switch (m_kind.kind) {
        case Kind::Window:
        case Kind::Tab:
        case Kind::None:
            if (hadHiddenApps) {
                showPrivateApps();
                if (m_kind.kind == Kind::Window) {
                    m_deps.toast.show(QStringLiteral("checkmark.circle"), tr("Sharing a Window"),
                                      tr("Others see only the window you picked."));
                }
            }
            break;
        case Kind::EntireScreen:
        case Kind::EntireScreenCaptured:
            entireScreenStarted();
            break;
        }
        updateOwnWindows();
    }

    updateSafeShare();
}

void ShareTarget::watchCall() {
    std::set<std::string> users = m_deps.apps.lastMicrophoneUsers();
    // Our own recording (Follow My Voice) is never a call.
    if (!m_deps.ownAppId.empty()) {
        users.erase(m_deps.ownAppId);
    }
    // Adds 2 because this runs on every second tick of one second. With the microphone in use
    // throughout, the checks at ticks 2 and 4 give 2 and 4, so the call begins at tick 4; one
    // check without users drops the count to 0 and ends it.
    m_callSeconds = users.empty() ? 0 : m_callSeconds + 2;
    const bool inCall = m_callSeconds > 3;
    if (inCall) {
        m_lastCall = m_deps.clock.now();
    }
    if (inCall != m_isInCall) {
        m_isInCall = inCall;
        emit isInCallChanged();
    }
}

ShareTarget::Target ShareTarget::current() const {
    const WindowSnapshot snapshot = m_deps.windows.snapshot();
    if (!snapshot.ok) {
        return {};
    }
    for (const WindowInfo& window : snapshot.windows) {
        // Browsers keep their indicator above the normal windows (Chromium: a NORMAL window
        // with _NET_WM_STATE_ABOVE). Its "Hide" button minimises it while the share goes on, so
        // a minimised indicator counts too. A page titled like one sits at layer 0.
        if (window.title.isEmpty() || OpenWindow::layerOf(window) <= 0) {
            continue;
        }
        const std::optional<ShareIndicator::Kind> indicator = ShareIndicator::kind(window.title.toStdString());
        if (!indicator) {
            continue;
        }
        const QString site = QString::fromStdString(indicator->site);
        // The first indicator for a screen or window decides. The `break` of the tab case leaves
        // only the switch, so the search goes on with the next window.
        switch (indicator->target) {
        case ShareIndicator::Kind::Target::EntireScreen:
            return {Kind::EntireScreen, site};
        case ShareIndicator::Kind::Target::Window:
            return {Kind::Window, site};
        case ShareIndicator::Kind::Target::Tab:
            // A tab share makes no window: a title that names one is not an indicator.
            break;
        }
    }
    return {};
}

// Stays true past the end of a call: if the last check that found it was at 100 s, this holds
// until just before 130 s.
bool ShareTarget::recentCall() const {
    return m_isInCall || (m_lastCall && m_deps.clock.now() - *m_lastCall < kCallTail);
}

bool ShareTarget::quibWindowCaptured() const {
    const QSet<WindowId> ours = callOr(m_deps.engine.windowNumbers, QSet<WindowId>{});
    const QSet<WindowId>& captured = m_deps.captureMonitor.capturedWindows();
    return std::any_of(ours.begin(), ours.end(), [&captured](WindowId id) { return captured.contains(id); });
}

bool ShareTarget::isCapturingEntireScreen() const {
    return EntireScreenCapture::isShare(m_deps.captureMonitor.displayCaptureDuration(), recentCall(),
                                        m_deps.settings.runMode() == ShareSettings::QuibModeRun::Always,
                                        quibWindowCaptured());
}

// Probing needs a reason to suspect a capture and none of the conditions that rule it out: a
// captured "Quib" window, a preview on screen or an engine still starting. When any of this fails,
// the probe is reset rather than left half-way.
void ShareTarget::probeWatchers() {
    const bool wanted = (recentCall() || m_deps.settings.runMode() == ShareSettings::QuibModeRun::Always) &&
                        !quibWindowCaptured() && callOr(m_deps.previewViewers, 0) <= 0 &&
                        !callOr(m_deps.engine.isStarting, false);
    if (wanted) {
        m_deps.captureMonitor.probeWatchersIfDue();
    } else {
        m_deps.captureMonitor.resetWatcherProbe();
    }
}

// The warning is shown even when hiding private apps is off. The button's action runs later, after
// tick() has updated our own windows, so explainEntireScreen() sees whether they are hidden at the
// time of the click.
void ShareTarget::entireScreenStarted() {
    const bool byIndicator = m_kind.kind == Kind::EntireScreen;
    m_deps.toast.show(QStringLiteral("exclamationmark.triangle"),
                      byIndicator ? tr("You're sharing your entire screen") : tr("An app is capturing your entire screen"),
                      byIndicator ? tr("Switch to the “Quib” window.")
                                  : tr("If you're sharing it, switch to the “Quib” window."),
                      ShareToast::Action{tr("How?"), [this] { explainEntireScreen(); }});
    if (!m_deps.settings.hidesPrivateApps()) {
        return;
    }
    const std::vector<std::string>& privateApps = m_deps.settings.privateApps();
    const std::vector<std::string> toHide =
        AppHiding::appsToHide(m_deps.apps.runningApps(), std::set<std::string>(privateApps.begin(), privateApps.end()),
                              false, m_deps.apps.protectedApps());
    // Apps an earlier entire-screen share hid stay listed: each is shown again once.
    bool changed = false;
    // Only apps that hide() returns are recorded, since showPrivateApps() will unhide exactly this
    // list.
    for (const std::string& app : m_deps.apps.hide(toHide)) {
        if (std::find(m_hiddenForSafety.begin(), m_hiddenForSafety.end(), app) == m_hiddenForSafety.end()) {
            m_hiddenForSafety.push_back(app);
            changed = true;
        }
    }
    if (changed) {
        emit hiddenForSafetyChanged();
    }
}

void ShareTarget::showPrivateApps() {
    if (!m_hiddenForSafety.empty()) {
        m_deps.apps.unhide(m_hiddenForSafety);
    }
    // The list is emptied before the signal, so observers that read it back find it empty; an
    // already empty list gives no signal.
    const bool changed = !m_hiddenForSafety.empty();
    m_hiddenForSafety.clear();
    if (changed) {
        emit hiddenForSafetyChanged();
    }
}

// Called for a new kind and for a protection switch. The user's choice to reveal the windows
// outlasts switching protection off and on, until the kind or site changes.
void ShareTarget::updateOwnWindows() {
    const bool entireScreen = m_kind.kind == Kind::EntireScreen || m_kind.kind == Kind::EntireScreenCaptured;
    if (entireScreen && m_deps.protection.isEnabled() && !m_ownWindowsRevealed) {
        hideOwnWindows();
    } else {
        showOwnWindows();
    }
}

void ShareTarget::hideOwnWindows() {
    for (std::size_t index = 0; index < m_deps.ownWindows.size(); ++index) {
        const OwnWindow& window = m_deps.ownWindows[index];
        if (callOr(window.isVisible, false) && window.hide) {
            window.hide();
            // Keeps each index once if hiding runs again while the policy is in force. Windows
            // that were not visible are left out, so they are not opened when the share ends.
            if (std::find(m_hiddenOwnWindows.begin(), m_hiddenOwnWindows.end(), index) == m_hiddenOwnWindows.end()) {
                m_hiddenOwnWindows.push_back(index);
            }
        }
    }
    // Set even when no window was visible: the flag says that the policy is in force, and
    // explainEntireScreen() relies on that before it opens the overlay.
    if (!m_ownWindowsHidden) {
        m_ownWindowsHidden = true;
        emit hidesOwnWindowsChanged();
    }
}

void ShareTarget::showOwnWindows() {
    // A window the user has shown again meanwhile is left as it is.
    for (std::size_t index : std::exchange(m_hiddenOwnWindows, {})) {
        const OwnWindow& window = m_deps.ownWindows[index];
        if (window.show && !callOr(window.isVisible, false)) {
            window.show();
        }
    }
    if (m_ownWindowsHidden) {
        m_ownWindowsHidden = false;
        emit hidesOwnWindowsChanged();
    }
}

void ShareTarget::explainEntireScreen() {
    if (!m_ownWindowsHidden) {
        m_deps.navigator.show(Navigator::Screen{Navigator::Kind::Share});
        return;
    }
    // The overlay would come up in front of the audience: only the user's second, informed
    // choice brings it.
    m_deps.toast.show(QStringLiteral("eye.slash"), tr("Share the “Quib” window instead"),
                      tr("Stop sharing your entire screen, then share the window named “Quib”. Quib stays hidden "
                         "until then: others would see it."),
                      ShareToast::Action{tr("Show Anyway"), [this] {
                                             // Must be set before the windows return: otherwise a
                                             // later updateOwnWindows() during this share would
                                             // hide them again.
                                             m_ownWindowsRevealed = true;
                                             showOwnWindows();
                                             m_deps.navigator.show(Navigator::Screen{Navigator::Kind::Share});
                                         }});
}

std::optional<ShareTarget::Reason> ShareTarget::wantsSafeShare() const {
    if (m_deps.settings.runMode() == ShareSettings::QuibModeRun::Always) {
        return Reason::RunsAlways;
    }
    if (m_kind.kind != Kind::None) {
        return Reason::Sharing;
    }
    if (quibWindowCaptured()) {
        return Reason::QuibWindowCaptured;
    }
    const Navigator::Kind top = m_deps.navigator.topKind();
    if (m_deps.overlay.isVisible() && !m_deps.overlay.isCompact() &&
        (top == Navigator::Kind::Share || top == Navigator::Kind::PrivateApps)) {
        return Reason::ShareScreenShown;
    }
    // No separate test of m_isInCall is needed, as m_lastCall is renewed at every check during a
    // call, well within the 30 seconds.
    if (m_lastCall && m_deps.clock.now() - *m_lastCall < kCallTail) {
        return Reason::RecentCall;
    }
    return std::nullopt;
}

void ShareTarget::updateSafeShare() {
    const Engine& engine = m_deps.engine;
    // A starting engine counts as running: it is not started twice, and it is stopped if the
    // reasons vanish meanwhile.
    const bool running = callOr(engine.isOn, false) || callOr(engine.isStarting, false);
    if (!wantsSafeShare()) {
        if (running && engine.stop) {
            engine.stop();
        }
        return;
    }
    if (running) {
        return;
    }
    const Clock::TimePoint now = m_deps.clock.now();
    // Only a reported problem slows the retries: after a failed start at 0 s, the ticks before 10
    // s return here. Without a problem the next tick may start the engine at once, for example
    // after a stop.
    if (callOr(engine.hasProblem, false) && m_lastStartAttempt && now - *m_lastStartAttempt < kStartRetrySpacing) {
        return;
    }
    m_lastStartAttempt = now;
    if (engine.start) {
        engine.start();
    }
}

QStringList ShareTarget::hiddenForSafetyForViews() const {
    QStringList apps;
    for (const std::string& app : m_hiddenForSafety) {
        apps.append(QString::fromStdString(app));
    }
    return apps;
}

}  // namespace mosk
