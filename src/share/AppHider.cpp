/*
 * Groups the desktop's windows by app to tell which apps run, and minimises or restores their
 * windows. Window lists come from WindowInventory and ids from AppIdentity, joined in
 * appWindows(), on which runningApps(), hide() and unhide() build. hide() and unhide() are tied by
 * m_hiddenWindows, the record of what was minimised here. Microphone answers come by signal:
 * refreshMicrophoneUsers() starts a query, and microphoneFound() ends it and updates the stored
 * set.
 */
#include "AppHider.h"

#include "AppIdentity.h"
#include "OpenWindow.h"
#include "api/Processes.h"

#include <algorithm>
#include <unordered_map>

namespace mosk {

namespace {

// How far up the parent processes a recording is followed to a window (a browser's audio
// service is a grandchild of the browser).
constexpr int kMaxParentSteps = 16;

// Override-redirect windows, such as menus and tooltips, bypass the window manager. An app that
// has only those, or only windows of other types, does not count as running.
bool isAppWindow(const WindowInfo& window) {
    return !window.overrideRedirect &&
           (window.type == WindowInfo::Type::Normal || window.type == WindowInfo::Type::Dialog);
}

}  // namespace

AppHider::AppHider(WindowInventory& windows, AppIdentity& identity, MicrophoneUsers& microphone, Processes& processes,
                   QObject* parent)
    : QObject(parent), m_windows(windows), m_identity(identity), m_microphone(microphone), m_processes(processes) {
    connect(&m_microphone, &MicrophoneUsers::found, this, &AppHider::microphoneFound);
    // A failed query is handled as an answer without users: the stored apps are dropped, and the
    // next refresh may ask again.
    connect(&m_microphone, &MicrophoneUsers::failed, this, [this] {
        m_queryRunning = false;
        microphoneFound({});
    });
}

AppHider::~AppHider() = default;

// `ok` lets a caller tell a desktop without windows from a list that could not be read. Windows
// without an app id are left out, and the snapshot's order is kept.
std::vector<AppHider::Window> AppHider::appWindows(bool& ok) {
    const WindowSnapshot snapshot = m_windows.snapshot();
    ok = snapshot.ok;
    std::vector<Window> result;
    for (const WindowInfo& info : snapshot.windows) {
        if (!isAppWindow(info)) {
            continue;
        }
        const QString app = m_identity.appIdOf(info);
        if (!app.isEmpty()) {
            result.push_back({info, app.toStdString()});
        }
    }
    return result;
}

std::set<std::string> AppHider::appsUsingMicrophone() {
    refreshMicrophoneUsers();
    return m_microphoneApps;
}

void AppHider::refreshMicrophoneUsers() {
    // One query runs at a time; a request made meanwhile is served by the pending answer. The flag
    // is set before query(), so that an answer arriving within that call still clears it.
    if (m_queryRunning) {
        return;
    }
    m_queryRunning = true;
    m_microphone.query();
}

void AppHider::microphoneFound(const std::vector<MicrophoneUse>& uses) {
    m_queryRunning = false;
    std::set<std::string> apps;
    if (!uses.empty()) {
        bool ok = false;
        const WindowSnapshot snapshot = m_windows.snapshot();
        std::unordered_map<std::int64_t, const WindowInfo*> owners;
        for (const WindowInfo& window : snapshot.windows) {
            // The first window listed for a process stands for it. The map points into `snapshot`,
            // which must therefore outlive the loop below.
            if (window.pid > 0 && isAppWindow(window) && !owners.contains(window.pid)) {
                owners.emplace(window.pid, &window);
            }
        }
        ok = snapshot.ok;
        for (const MicrophoneUse& use : uses) {
            QString app;
            std::int64_t pid = use.pid;
            // Looks at the recording process itself, then at up to 16 parents. If 300 records, its
            // parent is 200 and that one's parent 100 owns a window, step 2 finds the app of 100.
            // The walk ends at process 1 or an unknown parent, and is skipped when the window list
            // could not be read.
            for (int step = 0; ok && pid > 1 && step <= kMaxParentSteps; ++step) {
                if (auto owner = owners.find(pid); owner != owners.end()) {
                    app = m_identity.appIdOf(*owner->second);
                    break;
                }
                pid = m_processes.parentOf(pid).value_or(0);
            }
            if (app.isEmpty()) {
                // The fallback asks about the recording process, not the last parent reached.
                app = m_identity.appIdOfProcess(use.pid);
            }
            if (!app.isEmpty()) {
                apps.insert(app.toStdString());
            }
        }
    }
    // Signals only a real change. A listener that calls appsUsingMicrophone() starts another
    // query, and this test stops the two from going round without end while the answer stays the
    // same.
    if (apps != m_microphoneApps) {
        m_microphoneApps = std::move(apps);
        emit microphoneUsersChanged();
    }
}

std::set<std::string> AppHider::protectedApps() {
    std::set<std::string> apps;
    for (const std::string& id : AppHiding::meetingApps()) {
        // Ids from windows went through canonical() as well; without it here, a meeting app known
        // by another id would not match them.
        apps.insert(m_identity.canonical(QString::fromStdString(id)).toStdString());
    }
    // Uses the stored answer and also asks for a new one, so the result can change once
    // microphoneUsersChanged() comes.
    const std::set<std::string> microphone = appsUsingMicrophone();
    apps.insert(microphone.begin(), microphone.end());
    if (!m_ownAppId.empty()) {
        apps.insert(m_ownAppId);
    }
    return apps;
}

std::set<std::int64_t> AppHider::pidsWithWindowsOnScreen() {
    std::set<std::int64_t> pids;
    const WindowSnapshot snapshot = m_windows.snapshot();
    for (const WindowInfo& window : snapshot.windows) {
        // Unlike runningApps(), this neither filters by window type nor leaves out this program's
        // own windows.
        if (window.pid > 0 && OpenWindow::isOnScreen(window) && OpenWindow::layerOf(window) == 0) {
            pids.insert(window.pid);
        }
    }
    return pids;
}

std::vector<AppHiding::RunningApp> AppHider::runningApps() {
    bool ok = false;
    const std::vector<Window> windows = appWindows(ok);
    const WindowSnapshot snapshot = m_windows.snapshot();  // cached: no second read
    const std::int64_t self = m_processes.self();
    std::vector<AppHiding::RunningApp> apps;
    std::unordered_map<std::string, std::size_t> index;
    for (const Window& window : windows) {
        // The process id test keeps this program out even when no app id was set for it.
        if (window.app == m_ownAppId || window.info.pid == self) {
            continue;
        }
        // An app seen before keeps its first index. Windows of A, B and A again give A = 0 and B =
        // 1, and the third one updates apps[0].
        auto [at, added] = index.emplace(window.app, apps.size());
        if (added) {
            apps.push_back({window.app, true, false, false});
        }
        AppHiding::RunningApp& app = apps[at->second];
        // One window that is not minimised makes the app not hidden, whatever the others are; for
        // the two flags below, one matching window is enough to set them.
        app.isHidden = app.isHidden && window.info.iconic;
        app.isActive = app.isActive || window.info.id == snapshot.activeWindow;
        app.hasWindowsOnScreen =
            app.hasWindowsOnScreen || (OpenWindow::isOnScreen(window.info) && OpenWindow::layerOf(window.info) == 0);
    }
    return apps;
}

std::vector<std::string> AppHider::hide(const std::vector<std::string>& appIds) {
    bool ok = false;
    const std::vector<Window> windows = appWindows(ok);
    std::vector<std::string> hidden;
    for (const std::string& app : appIds) {
        // Compares the first place of this name with the element's own place, taken from its
        // address. In A, B, A the third is at 2 but found at 0, so it is skipped. `app` must stay
        // a reference, as a copy would have an unrelated address.
        if (std::find(appIds.begin(), appIds.end(), app) != appIds.begin() + (&app - appIds.data())) {
            continue;  // named twice
        }
        bool any = false;
        for (const Window& window : windows) {
            // Windows already minimised are not recorded, so unhide() will not open what the user
            // had put away.
            if (window.app != app || window.info.iconic || window.info.pid == m_processes.self()) {
                continue;
            }
            // Only a window whose request was accepted is recorded and counts towards the result.
            if (m_windows.iconify(window.info.id)) {
                m_hiddenWindows.emplace_back(window.info.id, app);
                any = true;
            }
        }
        if (any && std::find(hidden.begin(), hidden.end(), app) == hidden.end()) {
            hidden.push_back(app);
        }
    }
    return hidden;
}

void AppHider::unhide(const std::vector<std::string>& appIds) {
    bool ok = false;
    const std::vector<Window> windows = appWindows(ok);
    const auto wanted = [&](const std::string& app) {
        return std::find(appIds.begin(), appIds.end(), app) != appIds.end();
    };
    for (const auto& [id, app] : m_hiddenWindows) {
        if (!wanted(app)) {
            continue;
        }
        const auto window = std::find_if(windows.begin(), windows.end(),
                                         [id = id](const Window& candidate) { return candidate.info.id == id; });
        // A window the user has shown again, or closed, is left as it is.
        if (window != windows.end() && window->info.iconic) {
            m_windows.restore(id);
        }
    }
    // With no window list, the record is kept for the next try.
    if (ok) {
        // Drops all records of the wanted apps, including those of closed windows; records of
        // other apps wait for their own unhide().
        std::erase_if(m_hiddenWindows, [&](const auto& entry) { return wanted(entry.second); });
    }
}

}  // namespace mosk
