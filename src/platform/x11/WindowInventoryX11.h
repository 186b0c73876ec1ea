#pragma once

#include "api/WindowInventory.h"

#include <xcb/xcb.h>

#include <QByteArray>

#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QSocketNotifier;

namespace mosk {

class XcbConnection;

// The desktop's windows through a connection of its own, opened on first use.
//
// The stacking order is that of the root's children (the frames), kept from the structure
// events of the root (create, destroy, reparent, configure with its sibling, circulate);
// EWMH's _NET_CLIENT_LIST_STACKING is not used for order because window managers keep it
// differently (xfwm4 leaves some clients out, fluxbox lists them in the order they came).
// Under each frame the client is the window carrying WM_STATE or named by _NET_CLIENT_LIST. Properties of a client are
// read again only after an event says they changed: a snapshot when nothing changed costs no
// request to the server. Listed: clients in the Normal or Iconic state or in the client list, and mapped
// override-redirect windows (menus, tooltips); without a window manager, every mapped window.
//
// A window manager that has announced itself (_NET_SUPPORTING_WM_CHECK) but keeps no
// _NET_CLIENT_LIST, as while it restarts, makes the snapshot fail rather than look empty;
// so does a broken connection (the next snapshot connects again).
//
// Main thread only.
class WindowInventoryX11 final : public WindowInventory {
    Q_OBJECT

public:
    // Connects to `displayName` (null: $DISPLAY) at the first snapshot.
    explicit WindowInventoryX11(const char* displayName = nullptr, QObject* parent = nullptr);
    ~WindowInventoryX11() override;

    WindowSnapshot snapshot() override;
    bool iconify(WindowId id) override;
    bool restore(WindowId id) override;

    // How many times this inventory has waited for the server so far (for measurements).
    int roundTrips() const { return m_roundTrips; }

private:
    enum Atom : int {
        NetWmName,
        Utf8String,
        CompoundText,
        WmState,
        WmChangeState,
        NetWmWindowType,
        NetWmState,
        NetWmDesktop,
        NetWmPid,
        NetActiveWindow,
        NetCurrentDesktop,
        NetClientList,
        NetSupportingWmCheck,
        StateHidden,
        StateAbove,
        StateBelow,
        StateSticky,
        TypeNormal,
        TypeDialog,
        TypeUtility,
        TypeToolbar,
        TypeSplash,
        TypeMenu,
        TypeDropdownMenu,
        TypePopupMenu,
        TypeTooltip,
        TypeNotification,
        TypeCombo,
        TypeDnd,
        TypeDock,
        TypeDesktop,
        AtomCount,
    };

    struct TopLevel {
        bool overrideRedirect = false;
        bool viewable = false;
        bool inputOnly = false;
        QRect frameGeometry;
        xcb_window_t client = XCB_WINDOW_NONE;
        bool standsAlone = false;  // no client was found under it: it is its own client
        bool searched = false;     // the client search ran since the last change under the frame
        bool dirty = true;         // the client's properties need reading
        bool geometryDirty = true;
        std::uint32_t wmState = 0;  // WM_STATE of the client; 0 (Withdrawn) when it has none
        QPoint clientOffset;        // the client's origin from the frame's
        WindowInfo info;
    };

    bool ensureConnected(QString& problem);
    void disconnectServer();
    void readEvents();
    void handleEvent(const xcb_generic_event_t* event);
    void invalidate();
    bool hasPendingWork() const;
    void resyncTree();
    void readRoot();
    void searchClients();
    void readClients();
    void readPidsFromResources(const std::vector<xcb_window_t>& frames);
    void stackAbove(xcb_window_t window, xcb_window_t sibling);
    void removeTopLevel(xcb_window_t window);
    void addTopLevel(xcb_window_t window, QRect geometry, bool overrideRedirect, bool atTop);
    TopLevel* topLevelHolding(xcb_window_t window);
    void markClientless();
    template <typename Cookie, typename Function>
    auto reply(Function function, Cookie cookie);

    QByteArray m_displayName;
    std::unique_ptr<XcbConnection> m_connection;
    QSocketNotifier* m_notifier = nullptr;
    std::array<xcb_atom_t, AtomCount> m_atoms{};
    bool m_hasResources = false;
    int m_roundTrips = 0;

    bool m_treeDirty = true;
    bool m_rootDirty = true;
    bool m_snapshotValid = false;
    bool m_changeQueued = false;
    std::vector<xcb_window_t> m_stacking;  // the root's children, bottom first
    std::unordered_map<xcb_window_t, TopLevel> m_topLevels;
    std::unordered_map<xcb_window_t, xcb_window_t> m_frameOfClient;
    // Windows under a frame watched for WM_STATE while their frame's client is not known.
    std::unordered_map<xcb_window_t, xcb_window_t> m_frameOfCandidate;

    std::unordered_set<xcb_window_t> m_clients;  // _NET_CLIENT_LIST
    bool m_windowManager = false;
    bool m_clientList = false;
    WindowId m_active = 0;
    std::uint32_t m_currentDesktop = 0;
    WindowSnapshot m_snapshot;
};

}  // namespace mosk
