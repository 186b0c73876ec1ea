/*
 * Decides in the constructor, once for each window of the snapshot, which role it has and whether
 * it is shown; the queries afterwards only look the answers up. The steps build on each other: the
 * owners give the frontmost app, both give the excluded apps, and the last loop combines these
 * with the curtain's place in the stack. Owners are matched to windows by index, so the two lists
 * must keep the same order and length.
 */
#include "ContentFilter.h"

#include "OpenWindow.h"

#include <algorithm>

namespace mosk {

namespace {

using Type = WindowInfo::Type;

bool isAppWindow(const WindowInfo& window) {
    return !window.overrideRedirect && (window.type == Type::Normal || window.type == Type::Dialog);
}

// A display at (1920, 0) of 1920 by 1080 has a top panel in a dock at (1920, 0) of 1920 by 30, but
// not in one at (1920, 1050). A square or upright dock never counts, even when it starts at the
// top edge.
bool isTopPanel(const WindowInfo& window, const std::vector<QRect>& displays) {
    const QRect frame = window.frameGeometry.isValid() ? window.frameGeometry : window.geometry;
    if (frame.width() <= frame.height()) {
        return false;
    }
    return std::any_of(displays.begin(), displays.end(), [&](const QRect& display) {
        return frame.top() == display.top() && display.contains(frame.topLeft());
    });
}

}  // namespace

ContentFilter::ContentFilter(const WindowSnapshot& snapshot,
                             const std::function<std::string(const WindowInfo&)>& appIdOf, const Inputs& inputs)
    : m_options(inputs.options) {
    const std::vector<WindowInfo>& windows = snapshot.windows;
    const ShareSetup& options = inputs.options;

    // Owners: a window nothing names (a menu, a tooltip) belongs to the app of another
    // window of its process.
    std::vector<std::string> owners;
    owners.reserve(windows.size());
    std::unordered_map<std::int64_t, std::string> appOfProcess;
    std::set<std::int64_t> notificationProcesses;
    for (const WindowInfo& window : windows) {
        owners.push_back(appIdOf(window));
        if (window.pid > 0 && !owners.back().empty()) {
            // emplace() keeps the first value, so the frontmost named window of a process decides
            // for its unnamed ones.
            appOfProcess.emplace(window.pid, owners.back());
        }
        if (window.type == Type::Notification && window.pid > 0) {
            notificationProcesses.insert(window.pid);
        }
    }
    // This needs a second pass: an unnamed menu usually comes before the named window it takes its
    // app from.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (owners[i].empty() && windows[i].pid > 0) {
            if (auto app = appOfProcess.find(windows[i].pid); app != appOfProcess.end()) {
                owners[i] = app->second;
            }
        }
    }
    // Uses the completed owners. The guards keep an unset pid or app id from claiming windows that
    // have none themselves.
    const auto isOwn = [&](std::size_t i) {
        return (inputs.ownPid > 0 && windows[i].pid == inputs.ownPid) ||
               (!inputs.ownAppId.empty() && owners[i] == inputs.ownAppId);
    };

    // The frontmost app: the active window's; while one of ours is active (the overlay took
    // the keyboard), the app of the frontmost app window on screen that is not ours.
    const auto active = std::find_if(windows.begin(), windows.end(), [&](const WindowInfo& window) {
        return snapshot.activeWindow != 0 && window.id == snapshot.activeWindow;
    });
    // When no window is active, or the active one is not in the snapshot, the frontmost app stays
    // empty and hidesAllOtherApps spares only the kept apps and this program's windows.
    if (active != windows.end()) {
        const auto index = static_cast<std::size_t>(active - windows.begin());
        if (!isOwn(index)) {
            m_frontmostApp = owners[index];
        } else {
            // The first match in stacking order is the frontmost, hence the break.
            for (std::size_t i = 0; i < windows.size(); ++i) {
                if (isAppWindow(windows[i]) && OpenWindow::isOnScreen(windows[i]) && !isOwn(i) && !owners[i].empty()) {
                    m_frontmostApp = owners[i];
                    break;
                }
            }
        }
    }

    std::set<std::string> excluded;
    if (!inputs.ownAppId.empty()) {
        excluded.insert(inputs.ownAppId);
    }
    if (options.hidesPrivateApps) {
        excluded.insert(options.privateApps.begin(), options.privateApps.end());
    }
    if (options.hidesAllOtherApps) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const std::string& app = owners[i];
            // With windows of apps A, B and C, A frontmost and B kept, only C is added. That then
            // leaves out C's menus and tooltips too, since they carry the same owner.
            if (isAppWindow(windows[i]) && !app.empty() && !isOwn(i) && !inputs.keptApps.contains(app) &&
                app != m_frontmostApp) {
                excluded.insert(app);
            }
        }
    }

    // Front to back: everything in front of the backmost curtain window lies over the curtain
    // (the curtain covers whole displays). Without a curtain, nothing does.
    std::size_t inFrontOfCurtain = 0;
    // The loop runs on to the last match. With curtain windows at 2 and 5 the result is 5, so
    // windows 0, 1, 3 and 4 are left out below, although 3 and 4 lie behind the first curtain
    // window.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (inputs.curtainWindows.contains(windows[i].id)) {
            inFrontOfCurtain = i;
        }
    }

    for (std::size_t i = 0; i < windows.size(); ++i) {
        const WindowInfo& window = windows[i];
        Decision decision;
        // The order of these tests matters. Curtain windows are normally this program's own, so
        // they must be recognised before isOwn() would leave them out, and own windows before
        // their type could let them through.
        if (inputs.curtainWindows.contains(window.id)) {
            decision = {Role::Curtain, true};
        } else if (isOwn(i)) {
            decision = {Role::Own, false};
        } else if (window.type == Type::Desktop) {
            decision = {Role::Desktop, !options.hidesDesktopIcons};
        } else if (window.type == Type::Dock) {
            decision = isTopPanel(window, inputs.displays) ? Decision{Role::TopPanel, !options.hidesMenuBar}
                                                           : Decision{Role::Panel, !options.hidesDock};
        } else if (window.type == Type::Notification ||
                   (window.overrideRedirect && notificationProcesses.contains(window.pid))) {
            decision = {Role::Notification, !options.hidesNotifications};
        } else if (!window.overrideRedirect && window.sticky && window.below) {
            decision = {Role::DesktopWidget, !options.hidesDesktopIcons};
        } else {
            // An excluded app loses all windows that get this far, a private-window match only the
            // window itself.
            decision = {Role::App, !excluded.contains(owners[i]) &&
                                       !inputs.privateWindows.contains(static_cast<PrivateWindows::WindowNumber>(window.id))};
        }
        // Only the visibility changes here; roleOf() still gives the role found above.
        if (i < inFrontOfCurtain && decision.role != Role::Curtain) {
            decision.shown = false;
        }
        m_decisions[window.id] = decision;
        if (window.frame != 0 && window.frame != window.id) {
            m_decisions[window.frame] = decision;
        }
        // One id goes in for each shown window: the frame where there is one, else the client
        // itself.
        if (decision.shown) {
            m_shownFrames.insert(window.frame != 0 ? window.frame : window.id);
        }
    }
}

bool ContentFilter::shows(WindowId window) const {
    const auto decision = m_decisions.find(window);
    return decision != m_decisions.end() && decision->second.shown;
}

// App alone does not prove that the window was in the snapshot; shows() is false for an unknown
// one.
ContentFilter::Role ContentFilter::roleOf(WindowId window) const {
    const auto decision = m_decisions.find(window);
    return decision != m_decisions.end() ? decision->second.role : Role::App;
}

}  // namespace mosk
