#pragma once

#include "MoskCore/PrivateWindows.h"
#include "api/WindowInventory.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mosk {

class AppIdentity;

// A window of another app listed by the window system (a candidate for a private window).
struct OpenWindow {
    std::int64_t id = 0;  // the client window's id
    QString bundleID;     // the owning app's id
    QString appName;      // the app's name, or its id when it has none
    QString title;        // never empty

    friend bool operator==(const OpenWindow&, const OpenWindow&) = default;

    // The stacking layer of a window, as the content filter and the share policy see it:
    // below 0 for DESKTOP windows and normal windows kept below, 0 for NORMAL and DIALOG
    // windows, above 0 for docks, notifications, windows kept above and override-redirect
    // windows (menus, tooltips).
    static int layerOf(const WindowInfo& window);
    // On screen now: mapped, not minimised (a window on another desktop is not mapped).
    static bool isOnScreen(const WindowInfo& window);

    // The windows worth offering, front to back: on screen, at layer 0, not of the process
    // `ownPid`, titled, of a known app, at least 80 by 60 pixels. None when the snapshot failed
    // (an empty list would say that no window is open).
    static std::optional<std::vector<OpenWindow>> list(const WindowSnapshot& snapshot, AppIdentity& identity,
                                                       std::int64_t ownPid);
    // Every window at layer 0 of a known app, on screen or not (minimised, other desktops),
    // this program's own included, in the same order. None when the snapshot failed:
    // a watch must then keep what it remembers rather than forget every window.
    static std::optional<std::vector<PrivateWindows::Window>> allWindows(const WindowSnapshot& snapshot,
                                                                         AppIdentity& identity);
};

}  // namespace mosk
