/*
 * Filters a window snapshot into two lists, both limited to layer 0 and to windows whose app is
 * known, and both in the snapshot's order. list() also drops what is off screen, untitled, small
 * or of the given process, while allWindows() keeps those.
 */
#include "OpenWindow.h"

#include "AppIdentity.h"

namespace mosk {

int OpenWindow::layerOf(const WindowInfo& window) {
    using Type = WindowInfo::Type;
    // Tested before the type, so that a menu declared as a normal window does not land in layer 0.
    if (window.overrideRedirect) {
        return 1;
    }
    switch (window.type) {
    case Type::Desktop:
        return -1;
    case Type::Normal:
    case Type::Dialog:
        // "above" wins when both flags are set.
        return window.above ? 1 : window.below ? -1 : 0;
    default:
        return 1;
    }
}

bool OpenWindow::isOnScreen(const WindowInfo& window) { return window.viewable && !window.iconic; }

std::optional<std::vector<OpenWindow>> OpenWindow::list(const WindowSnapshot& snapshot, AppIdentity& identity,
                                                        std::int64_t ownPid) {
    if (!snapshot.ok) {
        return std::nullopt;
    }
    std::vector<OpenWindow> result;
    for (const WindowInfo& window : snapshot.windows) {
        if (!isOnScreen(window) || layerOf(window) != 0 || window.pid == ownPid || window.title.isEmpty()) {
            continue;
        }
        const QString app = identity.appIdOf(window);
        // Either side can rule a window out: 80 by 60 passes, 200 by 59 does not.
        if (app.isEmpty() || window.geometry.width() < 80 || window.geometry.height() < 60) {
            continue;
        }
        const QString name = identity.name(app);
        result.push_back({window.id, app, name.isEmpty() ? app : name, window.title});
    }
    return result;
}

std::optional<std::vector<PrivateWindows::Window>> OpenWindow::allWindows(const WindowSnapshot& snapshot,
                                                                          AppIdentity& identity) {
    if (!snapshot.ok) {
        return std::nullopt;
    }
    std::vector<PrivateWindows::Window> result;
    for (const WindowInfo& window : snapshot.windows) {
        // Titles may be empty from here on, and the window's size and visibility play no part.
        if (layerOf(window) != 0) {
            continue;
        }
        const QString app = identity.appIdOf(window);
        if (app.isEmpty()) {
            continue;
        }
        result.push_back({window.id, app.toStdString(), window.title.toStdString()});
    }
    return result;
}

}  // namespace mosk
