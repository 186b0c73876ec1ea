#pragma once

#include "api/WindowSystem.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace mosk {

// One top-level window of any client, as the window manager keeps it.
struct WindowInfo {
    // The window's EWMH type (_NET_WM_WINDOW_TYPE, its first known entry); a managed window
    // without one is Normal, a transient one Dialog; an override-redirect window without one
    // is Unknown.
    enum class Type {
        Normal,
        Dialog,
        Utility,
        Toolbar,
        Splash,
        Menu,
        DropdownMenu,
        PopupMenu,
        Tooltip,
        Notification,
        Combo,
        Dnd,
        Dock,
        Desktop,
        Unknown,
    };
    // _NET_WM_DESKTOP for a window on every desktop.
    static constexpr std::uint32_t kAllDesktops = 0xFFFFFFFFu;

    // The client's own window (what titles, states and requests are about).
    WindowId id = 0;
    // The window at the root that holds it: the window manager's frame, or the window itself
    // when it is not reparented (override-redirect windows, no window manager).
    WindowId frame = 0;
    QString title;  // _NET_WM_NAME, else WM_NAME; empty when it has none
    Type type = Type::Normal;
    bool iconic = false;    // minimised (WM_STATE Iconic, or _NET_WM_STATE_HIDDEN)
    bool above = false;     // _NET_WM_STATE_ABOVE
    bool below = false;     // _NET_WM_STATE_BELOW
    bool sticky = false;    // _NET_WM_STATE_STICKY or on every desktop
    bool viewable = false;  // its frame is mapped
    bool overrideRedirect = false;
    // The desktop it is on; kAllDesktops for every desktop; none when not set.
    std::optional<std::uint32_t> desktop;
    // The client window in root coordinates (pixels), and its frame's.
    QRect geometry;
    QRect frameGeometry;
    // The owning process: _NET_WM_PID, else what the X-Resource extension reports for the
    // client that created the window; 0 when unknown (a client on another machine).
    std::int64_t pid = 0;
    // WM_CLASS: the instance and class names; empty when it has none.
    QString classInstance;
    QString className;

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// The top-level windows of the desktop and the active one, at one moment.
struct WindowSnapshot {
    // False when the list could not be read (the connection is broken, the window manager is
    // restarting and keeps no client list): then `windows` is empty and says nothing.
    bool ok = false;
    QString problem;  // why not, for a log
    // Front to back, as the server stacks their frames.
    std::vector<WindowInfo> windows;
    WindowId activeWindow = 0;  // _NET_ACTIVE_WINDOW, 0 when none
    // _NET_CURRENT_DESKTOP; 0 when the desktop has none.
    std::uint32_t currentDesktop = 0;
};

// The desktop's windows, kept current from the window system's events. Main thread only.
class WindowInventory : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The windows now. Cheap when nothing changed since the last call.
    virtual WindowSnapshot snapshot() = 0;
    // Asks the window manager to minimise the client window `id` (ICCCM WM_CHANGE_STATE);
    // false when the request could not be sent.
    virtual bool iconify(WindowId id) = 0;
    // Shows a minimised client window again (maps it: the window manager restores it); false
    // when the request could not be sent.
    virtual bool restore(WindowId id) = 0;

signals:
    // Something in the list may have changed (a window came, went, moved, was retitled, the
    // active window changed). Queued: several changes make one signal.
    void changed();
};

}  // namespace mosk
