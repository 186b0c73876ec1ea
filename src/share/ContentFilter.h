#pragma once

#include "MoskCore/PrivateWindows.h"
#include "MoskCore/ShareSetup.h"
#include "api/WindowInventory.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mosk {

// What the "Quib" windows show of the desktop: which top-level windows, whether the root's
// wallpaper, whether the menu-bar cover. Built from one window snapshot and the options of the
// active share setup; pure (it keeps nothing between builds and asks nothing of the system).
//
// Each window has a role. The desktop's own furniture is judged by its window class, whatever
// process draws it:
// - DESKTOP windows (desktop icons, often with the wallpaper): shown unless hidesDesktopIcons;
// - DOCK windows anchored to the top edge of a display (top panels with status items): shown
//   unless hidesMenuBar;
// - other DOCK windows (taskbars, side and bottom panels, docks): shown unless hidesDock;
// - NOTIFICATION windows, and override-redirect windows of a process that owns one (the
//   notification service): shown unless hidesNotifications;
// - sticky windows kept below the others (desktop widgets): shown unless hidesDesktopIcons.
// The root's wallpaper pixmap is shown unless replacesWallpaper.
//
// Every other window belongs to its app (its app id; a window without one, such as a menu or
// tooltip, to the app of another window of its process) and is left out when its app is
// excluded: this program (always), the private apps (with hidesPrivateApps), and with
// hidesAllOtherApps every app owning a managed NORMAL or DIALOG window except the kept apps
// and the frontmost app. A window of a shown app is still left out when a private-window rule
// matched it. A window of no known app is shown.
//
// The program's own windows (of its process or its app id) are left out except the privacy
// curtain's; while the curtain is up, nothing stacked above it is shown.
class ContentFilter {
public:
    // The roles above, for tests and logs.
    enum class Role { Curtain, Own, Desktop, TopPanel, Panel, Notification, DesktopWidget, App };

    struct Inputs {
        // The nine options of the active share setup (its id and name are not read).
        ShareSetup options;
        // Apps never excluded by hidesAllOtherApps: meeting apps, microphone users, this app.
        std::set<std::string> keptApps;
        std::string ownAppId;
        std::int64_t ownPid = 0;
        // The privacy curtain's windows; empty while it is down.
        std::set<WindowId> curtainWindows;
        // The windows the private-window rules leave out (client window ids).
        std::set<PrivateWindows::WindowNumber> privateWindows;
        // The displays, in root pixels: a DOCK window whose top edge lies on a display's top
        // edge, wider than high, is a top panel.
        std::vector<QRect> displays;
    };

    // `appIdOf` names a window's app ("" when nothing names it); it is called once a window.
    ContentFilter(const WindowSnapshot& snapshot, const std::function<std::string(const WindowInfo&)>& appIdOf,
                  const Inputs& inputs);

    // Whether the copy shows the window `window` (a client or frame id of the snapshot).
    // Windows not in the snapshot are not shown: a new window stays out until a filter built
    // after it appeared says otherwise.
    bool shows(WindowId window) const;
    // The frames (top-level windows at the root) of the windows shown.
    const std::unordered_set<WindowId>& shownFrames() const { return m_shownFrames; }
    bool showsWallpaper() const { return !m_options.replacesWallpaper; }
    bool showsMenuBarCover() const { return m_options.hidesMenuBar; }

    // The role the filter gave `window` (App for a window not in the snapshot).
    Role roleOf(WindowId window) const;
    // The app the filter took for the frontmost one ("" when none).
    const std::string& frontmostApp() const { return m_frontmostApp; }

private:
    struct Decision {
        Role role = Role::App;
        bool shown = false;
    };

    ShareSetup m_options;
    std::string m_frontmostApp;
    std::unordered_map<WindowId, Decision> m_decisions;  // by client id and by frame id
    std::unordered_set<WindowId> m_shownFrames;
};

}  // namespace mosk
