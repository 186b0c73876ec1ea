/*
 * Keeps a model of the windows on an X display and turns it into a list, topmost window first. X
 * events do not build the list: handleEvent() updates the stacking order and marks what went
 * stale, and invalidate() announces the change once per turn of the event loop. snapshot() then
 * repairs just the marked parts, in a fixed order: root properties, window tree, the client under
 * each frame, the clients' properties. That order matters, because readRoot() can mark the tree
 * stale and supplies the client list by which searchClients() recognizes some clients. A broken
 * connection empties the model, and the next call connects again.
 */
#include "x11/WindowInventoryX11.h"

#include "qt/RuntimeLibrary.h"
#include "x11/TextProperty.h"
#include "x11/XcbConnection.h"

#include <xcb/res.h>

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace mosk {

namespace {

// The order is a contract: m_atoms is filled by position and read through enumerators such as
// NetWmName, so a name and its enumerator must move together. The window types stay last, in the
// order of WindowInfo::Type, because readClients() turns a type's distance from TypeNormal into
// the enum value: DIALOG is at distance 1, DOCK at 12.
constexpr std::array<const char*, 31> kAtomNames = {
    "_NET_WM_NAME",
    "UTF8_STRING",
    "COMPOUND_TEXT",
    "WM_STATE",
    "WM_CHANGE_STATE",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_STATE",
    "_NET_WM_DESKTOP",
    "_NET_WM_PID",
    "_NET_ACTIVE_WINDOW",
    "_NET_CURRENT_DESKTOP",
    "_NET_CLIENT_LIST",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_BELOW",
    "_NET_WM_STATE_STICKY",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
};

// ICCCM WM_STATE values.
constexpr std::uint32_t kNormalState = 1;
// Serves in both directions: readClients() and snapshot() compare it with the WM_STATE that was
// read, and iconify() sends it as the wanted state.
constexpr std::uint32_t kIconicState = 3;
// The deepest a client sits under its frame (xfwm4 and fluxbox use two levels).
constexpr int kSearchDepth = 4;
// The most clients read from _NET_CLIENT_LIST.
constexpr std::uint32_t kMaxClients = 16384;
// How many 32-bit items of a list property are read at most.
constexpr std::uint32_t kListItems = 64;

// On the root, SUBSTRUCTURE_NOTIFY reports its direct children being created, destroyed, mapped,
// moved, restacked and reparented, which keeps m_topLevels and m_stacking current without reading
// the tree again.
constexpr std::uint32_t kRootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// STRUCTURE_NOTIFY reports what happens to the client itself. A client inside a frame is no child
// of the root, so the root's selection does not cover it.
constexpr std::uint32_t kClientEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// For windows under a frame whose client is still unknown: a property change may bring WM_STATE,
// and SUBSTRUCTURE_NOTIFY tells of windows created below.
constexpr std::uint32_t kCandidateEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

// The 32-bit items of a property, copied out of the reply. A null reply, or a property that is not
// set (its format is 0), gives an empty vector, so callers treat a missing window and a missing
// property alike.
std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The length comes in bytes: 12 bytes are 3 items.
    const int count = xcb_get_property_value_length(reply) / 4;
    return {values, values + count};
}

// The text of a title property: STRING, COMPOUND_TEXT or, for anything else, UTF-8.
QString text(const xcb_get_property_reply_t* reply, xcb_atom_t compoundText) {
    // A property that is not set has format 0 and gives an empty text, which is what makes
    // readClients() fall back from _NET_WM_NAME to WM_NAME.
    if (reply == nullptr || reply->format != 8) {
        return {};
    }
    const QByteArrayView bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
    // The type in the reply decides, not the type asked for: WM_NAME is requested with any type,
    // and its owner chooses the encoding.
    const TextPropertyEncoding encoding = reply->type == XCB_ATOM_STRING ? TextPropertyEncoding::String
                                          : reply->type == compoundText  ? TextPropertyEncoding::CompoundText
                                                                         : TextPropertyEncoding::Utf8;
    return decodeTextProperty(encoding, bytes);
}

// The X-Resource functions, from libxcb-res loaded at the first connection rather than linked:
// the program would load it at every start for windows it lists only later.
struct Resources {
    // The pointers are null until get() resolves them. It hands the table out only after the
    // library reported no problem, so callers test the table and not each pointer.
    decltype(&::xcb_res_query_version) query_version = nullptr;
    decltype(&::xcb_res_query_version_reply) query_version_reply = nullptr;
    decltype(&::xcb_res_query_client_ids) query_client_ids = nullptr;
    decltype(&::xcb_res_query_client_ids_reply) query_client_ids_reply = nullptr;
    decltype(&::xcb_res_query_client_ids_ids_iterator) ids_iterator = nullptr;
    decltype(&::xcb_res_client_id_value_next) value_next = nullptr;
    decltype(&::xcb_res_client_id_value_value) value = nullptr;
    decltype(&::xcb_res_client_id_value_value_length) value_length = nullptr;

    // Null when the library cannot be used. Main thread.
    static const Resources* get() {
        // A function-local static runs its initializer once. The outcome is kept for the life of
        // the process, a null one too, so a failed load is not tried again at the next connection.
        static const Resources* const loaded = [] {
            auto* functions = new Resources;
            RuntimeLibrary library(QStringLiteral("xcb-res"), 0);
            library.resolve(functions->query_version, "xcb_res_query_version");
            library.resolve(functions->query_version_reply, "xcb_res_query_version_reply");
            library.resolve(functions->query_client_ids, "xcb_res_query_client_ids");
            library.resolve(functions->query_client_ids_reply, "xcb_res_query_client_ids_reply");
            library.resolve(functions->ids_iterator, "xcb_res_query_client_ids_ids_iterator");
            library.resolve(functions->value_next, "xcb_res_client_id_value_next");
            library.resolve(functions->value, "xcb_res_client_id_value_value");
            library.resolve(functions->value_length, "xcb_res_client_id_value_value_length");
            // One test covers all the look-ups above: a table with a single function missing is
            // given up whole.
            if (!library.problem().isEmpty()) {
                delete functions;
                // The casts give both return statements the same type, which the lambda's deduced
                // return type requires.
                return static_cast<const Resources*>(nullptr);
            }
            return static_cast<const Resources*>(functions);
        }();
        return loaded;
    }
};

}  // namespace

// Does not connect: snapshot(), iconify() and restore() do so through ensureConnected() when first
// needed. A null display name is kept as null and then passed on to XcbConnection::open().
WindowInventoryX11::WindowInventoryX11(const char* displayName, QObject* parent)
    : WindowInventory(parent), m_displayName(displayName) {}

WindowInventoryX11::~WindowInventoryX11() = default;

// Waits for the reply to `cookie` on the current connection; the result is null when the request
// failed. The return type is deduced, so this definition has to stand above its users.
// ensureConnected() calls xcbReply() directly, because m_connection is not set yet there.
template <typename Cookie, typename Function>
auto WindowInventoryX11::reply(Function function, Cookie cookie) {
    return xcbReply(function, m_connection->get(), cookie);
}

// Leaves a working connection in m_connection, or returns false with `problem` set. The new
// connection stays in a local variable until every step has succeeded, so a failure halfway drops
// it and the next call starts from the beginning.
bool WindowInventoryX11::ensureConnected(QString& problem) {
    if (m_connection && xcb_connection_has_error(m_connection->get()) != 0) {
        disconnectServer();
    }
    if (m_connection) {
        return true;
    }
    auto connection = XcbConnection::open(m_displayName.isNull() ? nullptr : m_displayName.constData());
    if (!connection || !connection->isValid()) {
        problem = QStringLiteral("no X display could be reached");
        return false;
    }
    xcb_connection_t* c = connection->get();
    // All the atom requests go out before the first reply is awaited, so 31 names cost about one
    // round trip instead of 31.
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
    for (int index = 0; index < AtomCount; ++index) {
        cookies[index] =
            xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(kAtomNames[index])), kAtomNames[index]);
    }
    // Asked by name first: xcb closes the connection on a request of a missing extension.
    static constexpr char kResources[] = "X-Resource";
    const auto extension = xcb_query_extension(c, sizeof kResources - 1, kResources);
    const uint32_t rootEvents = kRootEvents;
    // The events are selected before the tree or any property is read. A change made after this
    // request arrives as an event, and one made before it is in the replies; selecting later would
    // leave a gap in which changes go unnoticed.
    const auto selection = xcb_change_window_attributes_checked(c, connection->root(), XCB_CW_EVENT_MASK, &rootEvents);
    for (int index = 0; index < AtomCount; ++index) {
        auto atom = xcbReply(xcb_intern_atom_reply, c, cookies[index]);
        if (!atom) {
            problem = QStringLiteral("the X server did not answer");
            return false;
        }
        m_atoms[index] = atom->atom;
    }
    // Reset for each connection, since a server reached later may lack the extension the earlier
    // one had.
    m_hasResources = false;
    const Resources* resources = Resources::get();
    if (auto present = xcbReply(xcb_query_extension_reply, c, extension);
        resources != nullptr && present && present->present != 0) {
        // Asks for 1.2 and judges the version in the answer: 1.1 leaves m_hasResources false, 1.2
        // and 2.0 set it. The request is sent only once the extension is known to be present.
        auto versionReply = xcbReply(resources->query_version_reply, c, resources->query_version(c, 1, 2));
        // Client ids (with their pids) came with X-Resource 1.2.
        m_hasResources = versionReply && (versionReply->server_major > 1 ||
                                          (versionReply->server_major == 1 && versionReply->server_minor >= 2));
    }
    // xcbCheck() yields something true on an error. Without the root's events nothing would ever
    // mark the model stale, so such a connection is refused.
    if (xcbCheck(c, selection)) {
        problem = QStringLiteral("the root window's events could not be selected");
        return false;
    }
    ++m_roundTrips;
    m_connection = std::move(connection);
    // The notifier fires when the socket has something to read. Events that xcb already took in
    // while waiting for a reply do not wake it, which is why snapshot() calls readEvents() itself.
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WindowInventoryX11::readEvents);
    // Nothing has been read from this server yet, so the first snapshot reads both the root and
    // the tree.
    m_treeDirty = true;
    m_rootDirty = true;
    m_snapshotValid = false;
    return true;
}

// Window ids mean nothing on another connection, so everything keyed by them goes. The notifier is
// deleted before the connection because it watches that connection's socket. A changed() that is
// already queued still fires.
void WindowInventoryX11::disconnectServer() {
    delete m_notifier;
    m_notifier = nullptr;
    m_connection.reset();
    m_stacking.clear();
    m_topLevels.clear();
    m_frameOfClient.clear();
    m_frameOfCandidate.clear();
    m_treeDirty = true;
    m_rootDirty = true;
    m_snapshotValid = false;
}

// Drops the cached snapshot and schedules changed(). A burst of events gives one signal: the first
// event queues the timer, and the rest find m_changeQueued set. The zero timer also keeps
// listeners from running in the middle of handleEvent().
void WindowInventoryX11::invalidate() {
    m_snapshotValid = false;
    if (m_changeQueued) {
        return;
    }
    m_changeQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so that a change noticed while the listeners run queues a
        // signal of its own.
        m_changeQueued = false;
        emit changed();
    });
}

void WindowInventoryX11::readEvents() {
    if (!m_connection) {
        return;
    }
    xcb_connection_t* c = m_connection->get();
    // Polling does not block. It returns null when no event is left and also when the connection
    // is broken, so the error is tested after the loop. Each event is heap memory that the caller
    // must free.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        handleEvent(event);
        std::free(event);
    }
    if (xcb_connection_has_error(c) != 0) {
        if (m_notifier != nullptr) {
            // A broken socket stays readable and would fire without end. The notifier is disabled
            // rather than deleted because this may run inside its own activated signal; the next
            // snapshot() or other request drops the connection through ensureConnected().
            m_notifier->setEnabled(false);
        }
        invalidate();
    }
}

// Finds the record that an event's window belongs to: the window is a top-level itself, the known
// client of one, or a window watched during the search for a client. Null means the window is of
// no interest. The pointer holds until that record is erased.
WindowInventoryX11::TopLevel* WindowInventoryX11::topLevelHolding(xcb_window_t window) {
    if (auto top = m_topLevels.find(window); top != m_topLevels.end()) {
        return &top->second;
    }
    if (auto client = m_frameOfClient.find(window); client != m_frameOfClient.end()) {
        if (auto top = m_topLevels.find(client->second); top != m_topLevels.end()) {
            return &top->second;
        }
    }
    if (auto candidate = m_frameOfCandidate.find(window); candidate != m_frameOfCandidate.end()) {
        if (auto top = m_topLevels.find(candidate->second); top != m_topLevels.end()) {
            return &top->second;
        }
    }
    return nullptr;
}

// Makes the next searchClients() look again at every frame without a client of its own. A frame
// that was taken as its own client for want of a better one counts as such; a client really found
// under a frame is left alone.
void WindowInventoryX11::markClientless() {
    for (auto& [frame, top] : m_topLevels) {
        if (top.standsAlone) {
            // Perhaps a frame that had no client yet when it was searched.
            m_frameOfClient.erase(top.client);
            top.client = XCB_WINDOW_NONE;
            top.standsAlone = false;
        }
        if (top.client == XCB_WINDOW_NONE) {
            top.searched = false;
            top.dirty = true;
        }
    }
}

// A record left under the same id is removed first, so an id stands in m_stacking once. m_stacking
// runs from the bottom window to the topmost one, so the end of the vector is the top.
void WindowInventoryX11::addTopLevel(xcb_window_t window, QRect geometry, bool overrideRedirect, bool atTop) {
    removeTopLevel(window);
    TopLevel top;
    top.frameGeometry = geometry;
    top.overrideRedirect = overrideRedirect;
    m_topLevels.emplace(window, top);
    if (atTop) {
        m_stacking.push_back(window);
    } else {
        m_stacking.insert(m_stacking.begin(), window);
    }
}

// Keeps the maps and the stacking order in step: no client or candidate may point to a frame that
// is gone. An unknown window is ignored, so a repeated call does no harm.
void WindowInventoryX11::removeTopLevel(xcb_window_t window) {
    auto top = m_topLevels.find(window);
    if (top == m_topLevels.end()) {
        return;
    }
    if (top->second.client != XCB_WINDOW_NONE) {
        m_frameOfClient.erase(top->second.client);
    }
    std::erase_if(m_frameOfCandidate, [window](const auto& entry) { return entry.second == window; });
    m_topLevels.erase(top);
    std::erase(m_stacking, window);
}

// Moves `window` directly above `sibling`; no sibling means the bottom, as ConfigureNotify defines
// it. With [A, B, C], A above B gives [B, A, C].
void WindowInventoryX11::stackAbove(xcb_window_t window, xcb_window_t sibling) {
    auto at = std::find(m_stacking.begin(), m_stacking.end(), window);
    if (at == m_stacking.end()) {
        return;
    }
    m_stacking.erase(at);
    if (sibling == XCB_WINDOW_NONE) {
        m_stacking.insert(m_stacking.begin(), window);
        return;
    }
    // Searched only after the erase above, which invalidates iterators and shifts the positions
    // behind it.
    auto below = std::find(m_stacking.begin(), m_stacking.end(), sibling);
    if (below == m_stacking.end()) {
        m_treeDirty = true;  // a sibling we never heard of: read the whole order again
        m_stacking.push_back(window);
        return;
    }
    m_stacking.insert(below + 1, window);
}

// Translates one event into changes of the model. A case that breaks ends in invalidate(); one
// that returns has touched nothing the list shows, so listeners are not woken for it.
void WindowInventoryX11::handleEvent(const xcb_generic_event_t* event) {
    const xcb_window_t root = m_connection->root();
    // The top bit marks events sent by another client. Masking it handles those like real ones:
    // 0x96, a ConfigureNotify sent by a window manager, becomes 22, the plain one.
    switch (event->response_type & 0x7f) {
    case XCB_CREATE_NOTIFY: {
        const auto* create = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (create->parent == root) {
            // X creates a window above its siblings, hence the top of the stack. The reported size
            // excludes the border while the position is the border's outer corner, so a width of
            // 100 with a border of 2 occupies 104.
            addTopLevel(create->window,
                        QRect(create->x, create->y, create->width + 2 * create->border_width,
                              create->height + 2 * create->border_width),
                        create->override_redirect != 0, true);
        } else if (auto candidate = m_frameOfCandidate.find(create->parent); candidate != m_frameOfCandidate.end()) {
            // A new window under a frame whose client is not known yet.
            if (TopLevel* top = topLevelHolding(create->parent)) {
                // Sends searchClients() down this frame once more. If the frame has a client by
                // now, the search skips it and only the properties are read again.
                top->searched = false;
                top->dirty = true;
            }
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // A window that stands alone is in both maps. Testing for a top-level first lets
        // removeTopLevel() clear both entries together.
        if (m_topLevels.contains(destroy->window)) {
            removeTopLevel(destroy->window);
        } else if (auto client = m_frameOfClient.find(destroy->window); client != m_frameOfClient.end()) {
            if (auto top = m_topLevels.find(client->second); top != m_topLevels.end()) {
                // The client is gone but its frame may live on, so the frame is searched again for
                // another client.
                top->second.client = XCB_WINDOW_NONE;
                top->second.searched = false;
                top->second.dirty = true;
            }
            m_frameOfClient.erase(client);
        }
        m_frameOfCandidate.erase(destroy->window);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (auto top = m_topLevels.find(map->window); top != m_topLevels.end()) {
            // The root is always mapped, so a direct child of it is viewable as soon as it is
            // mapped.
            top->second.viewable = true;
            top->second.overrideRedirect = map->override_redirect != 0;
        } else if (TopLevel* holder = topLevelHolding(map->window)) {
            // The client or a candidate was mapped inside its frame. The frame's own visibility is
            // untouched; the client's properties are read again, as its state may have changed
            // with it.
            holder->dirty = true;
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        if (auto top = m_topLevels.find(unmap->window); top != m_topLevels.end()) {
            top->second.viewable = false;
        } else if (TopLevel* holder = topLevelHolding(unmap->window)) {
            holder->dirty = true;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // A window standing alone reports its moves twice, through the root's selection and
        // through its own. Only the first kind carries the new stacking position for this model;
        // the other, including events sent by a window manager to its client, just has the
        // geometry read again.
        if (configure->event == root) {
            auto top = m_topLevels.find(configure->window);
            if (top == m_topLevels.end()) {
                break;
            }
            top->second.frameGeometry =
                QRect(configure->x, configure->y, configure->width + 2 * configure->border_width,
                      configure->height + 2 * configure->border_width);
            top->second.overrideRedirect = configure->override_redirect != 0;
            top->second.info.frameGeometry = top->second.frameGeometry;
            // The client travels with its frame, so its position follows without asking the
            // server: with an offset of (4, 24), a frame moved to (200, 100) puts the client at
            // (204, 124). A change of the client's own size or offset arrives as an event about
            // the client.
            top->second.info.geometry.moveTopLeft(top->second.frameGeometry.topLeft() + top->second.clientOffset);
            stackAbove(configure->window, configure->above_sibling);
        } else if (TopLevel* holder = topLevelHolding(configure->window)) {
            holder->geometryDirty = true;
        }
        break;
    }
    // The server moves a child by its gravity when the parent is resized, and reports that with
    // this event instead of a ConfigureNotify.
    case XCB_GRAVITY_NOTIFY: {
        const auto* gravity = reinterpret_cast<const xcb_gravity_notify_event_t*>(event);
        if (TopLevel* holder = topLevelHolding(gravity->window)) {
            holder->geometryDirty = true;
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (reparent->parent == root) {
            if (!m_topLevels.contains(reparent->window)) {
                // The event tells the position but no size, so the rectangle starts at 0 by 0.
                addTopLevel(reparent->window, QRect(reparent->x, reparent->y, 0, 0), reparent->override_redirect != 0,
                            true);
                m_topLevels[reparent->window].geometryDirty = true;
            }
        } else if (m_topLevels.contains(reparent->window)) {
            // A window manager has put the window into a frame: it is a client or a candidate now,
            // no longer a top-level.
            removeTopLevel(reparent->window);
        }
        if (auto client = m_frameOfClient.find(reparent->window); client != m_frameOfClient.end()) {
            // The former frame loses its client and is searched again. A window that is its own
            // frame is left out here, because markClientless() below resets that case.
            if (auto top = m_topLevels.find(client->second);
                top != m_topLevels.end() && top->first != reparent->window) {
                top->second.client = XCB_WINDOW_NONE;
                top->second.searched = false;
                top->second.dirty = true;
            }
            m_frameOfClient.erase(client);
        }
        // The window may have landed under a frame that was searched before in vain, so all frames
        // without a client are looked at again.
        markClientless();
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto* circulate = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
        if (m_topLevels.contains(circulate->window)) {
            std::erase(m_stacking, circulate->window);
            // On top means the end of m_stacking; otherwise the window goes to the front, below
            // all the others.
            if (circulate->place == XCB_PLACE_ON_TOP) {
                m_stacking.push_back(circulate->window);
            } else {
                m_stacking.insert(m_stacking.begin(), circulate->window);
            }
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->window == root) {
            const xcb_atom_t atom = property->atom;
            // Exactly the four root properties that readRoot() reads.
            if (atom == m_atoms[NetActiveWindow] || atom == m_atoms[NetCurrentDesktop] ||
                atom == m_atoms[NetClientList] || atom == m_atoms[NetSupportingWmCheck]) {
                m_rootDirty = true;
            } else {
                return;  // nothing we keep: no change to report
            }
        } else if (TopLevel* holder = topLevelHolding(property->window)) {
            const xcb_atom_t atom = property->atom;
            if (atom == m_atoms[WmState] && (holder->client == XCB_WINDOW_NONE || holder->standsAlone)) {
                // The window manager took a client up under a frame searched too early.
                if (holder->standsAlone) {
                    m_frameOfClient.erase(holder->client);
                    holder->client = XCB_WINDOW_NONE;
                    holder->standsAlone = false;
                }
                // Clearing `searched` is enough: hasPendingWork() counts a frame without a client
                // as work until it has been searched, and searchClients() marks the rest once it
                // finds one.
                holder->searched = false;
            } else if (holder->client == XCB_WINDOW_NONE) {
                // With no client there is nothing to read properties from, so the change cannot
                // show in the list.
                return;
            } else if (atom == XCB_ATOM_WM_NAME || atom == XCB_ATOM_WM_CLASS || atom == XCB_ATOM_WM_TRANSIENT_FOR ||
                       atom == m_atoms[NetWmName] || atom == m_atoms[WmState] || atom == m_atoms[NetWmWindowType] ||
                       atom == m_atoms[NetWmState] || atom == m_atoms[NetWmDesktop] || atom == m_atoms[NetWmPid]) {
                holder->dirty = true;
            } else {
                return;  // user time, icons, hints: nothing listed changed
            }
        } else {
            return;
        }
        break;
    }
    case 0: {
        // An error of a request whose reply nobody waited for: a window went away meanwhile.
        // Its destroy event follows; nothing to do.
        return;
    }
    default:
        return;
    }
    invalidate();
}

// Rebuilds the top-levels and their order from the server. A failed query leaves m_treeDirty set,
// so a later snapshot tries again. All links between frames and clients are dropped, and
// searchClients() has to run afterwards to restore them.
void WindowInventoryX11::resyncTree() {
    xcb_connection_t* c = m_connection->get();
    auto tree = reply(xcb_query_tree_reply, xcb_query_tree(c, m_connection->root()));
    ++m_roundTrips;
    if (!tree) {
        return;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> attributes(static_cast<std::size_t>(count));
    std::vector<xcb_get_geometry_cookie_t> geometries(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        attributes[index] = xcb_get_window_attributes(c, children[index]);
        geometries[index] = xcb_get_geometry(c, children[index]);
    }
    std::unordered_map<xcb_window_t, TopLevel> previous = std::move(m_topLevels);
    // A moved-from map has no guaranteed contents, so it is emptied explicitly.
    m_topLevels.clear();
    m_stacking.clear();
    m_frameOfClient.clear();
    m_frameOfCandidate.clear();
    for (int index = 0; index < count; ++index) {
        // Both replies are fetched before either is tested. Leaving early would keep the other one
        // waiting in xcb unclaimed.
        auto attribute = reply(xcb_get_window_attributes_reply, attributes[index]);
        auto geometry = reply(xcb_get_geometry_reply, geometries[index]);
        if (!attribute || !geometry) {
            continue;  // gone meanwhile
        }
        TopLevel top;
        if (auto known = previous.find(children[index]); known != previous.end()) {
            // A window already known keeps its last values, but its client must be found anew
            // since the link maps were just cleared.
            top = known->second;
            top.dirty = true;
            top.searched = false;
            top.client = XCB_WINDOW_NONE;
        }
        top.overrideRedirect = attribute->override_redirect != 0;
        top.viewable = attribute->map_state == XCB_MAP_STATE_VIEWABLE;
        top.inputOnly = attribute->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
        top.frameGeometry = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                                  geometry->height + 2 * geometry->border_width);
        m_topLevels.emplace(children[index], top);
        // QueryTree lists children from the bottom up, which is the order m_stacking keeps.
        m_stacking.push_back(children[index]);
    }
    ++m_roundTrips;
    m_treeDirty = false;
}

// Reads the four root properties with one batch of requests, then checks that a window manager
// really runs. A changed client list or a window manager coming or going invalidates earlier
// searches for clients.
void WindowInventoryX11::readRoot() {
    xcb_connection_t* c = m_connection->get();
    const xcb_window_t root = m_connection->root();
    auto check = xcb_get_property(c, 0, root, m_atoms[NetSupportingWmCheck], XCB_ATOM_WINDOW, 0, 1);
    auto active = xcb_get_property(c, 0, root, m_atoms[NetActiveWindow], XCB_ATOM_WINDOW, 0, 1);
    auto desktop = xcb_get_property(c, 0, root, m_atoms[NetCurrentDesktop], XCB_ATOM_CARDINAL, 0, 1);
    auto clients = xcb_get_property(c, 0, root, m_atoms[NetClientList], XCB_ATOM_WINDOW, 0, kMaxClients);
    // cardinals() copies the values out, so it does not matter that the reply is a temporary freed
    // at the end of the statement.
    const auto checkWindow = cardinals(reply(xcb_get_property_reply, check).get());
    const auto activeWindow = cardinals(reply(xcb_get_property_reply, active).get());
    const auto currentDesktop = cardinals(reply(xcb_get_property_reply, desktop).get());
    auto clientList = reply(xcb_get_property_reply, clients);
    ++m_roundTrips;
    m_active = activeWindow.empty() ? 0 : activeWindow.front();
    m_currentDesktop = currentDesktop.empty() ? 0 : currentDesktop.front();
    // Tells whether the list exists, not whether it has entries: an empty list still has type
    // WINDOW, while a missing one has no type. snapshot() relies on the difference.
    m_clientList = clientList && clientList->type == XCB_ATOM_WINDOW;
    const auto listed = cardinals(clientList.get());
    std::unordered_set<xcb_window_t> named(listed.begin(), listed.end());
    // Compared as sets, so a list that was merely reordered starts no new search.
    if (named != m_clients) {
        m_clients = std::move(named);
        markClientless();  // a client taken up without WM_STATE (yet) is found by the list
    }
    bool windowManager = false;
    if (!checkWindow.empty() && checkWindow.front() != XCB_WINDOW_NONE) {
        // A stale check window from a window manager that is gone fails this test.
        auto own =
            reply(xcb_get_property_reply,
                  xcb_get_property(c, 0, checkWindow.front(), m_atoms[NetSupportingWmCheck], XCB_ATOM_WINDOW, 0, 1));
        ++m_roundTrips;
        const auto ownWindow = cardinals(own.get());
        // A living check window carries the same property naming itself. An id left over from a
        // dead window manager gives no reply, or a window without that property.
        windowManager = !ownWindow.empty() && ownWindow.front() == checkWindow.front();
    }
    if (windowManager != m_windowManager) {
        // Clients were found the other way: find them again.
        m_windowManager = windowManager;
        // Rereading the tree drops every client link, so that searchClients() applies the rule for
        // the new situation to all windows.
        m_treeDirty = true;
    }
    m_rootDirty = false;
}

// Finds, for each frame that needs it, the client under it: the first window carrying
// WM_STATE, the frame itself first, then breadth first. One round trip per level for all.
void WindowInventoryX11::searchClients() {
    xcb_connection_t* c = m_connection->get();
    struct Search {
        xcb_window_t frame;
        std::vector<xcb_window_t> level;
    };
    std::vector<Search> searches;
    for (auto& [frame, top] : m_topLevels) {
        if (top.searched || top.client != XCB_WINDOW_NONE) {
            continue;
        }
        // Set even if nothing is found, so a frame without a client does not cost a search at
        // every snapshot. Events that could change the answer clear it again.
        top.searched = true;
        if (top.inputOnly) {
            continue;
        }
        // Override-redirect windows are searched too: icewm and fluxbox make their frames so.
        searches.push_back({frame, {frame}});
    }
    // Depth 0 looks at the frames, depth 1 at their children; with 4 rounds the search reaches
    // three levels below the frame. It ends sooner once each frame has its client or has no
    // windows left to try.
    for (int depth = 0; depth < kSearchDepth && !searches.empty(); ++depth) {
        struct Look {
            std::size_t search;
            xcb_window_t window;
            xcb_get_property_cookie_t state;
            xcb_query_tree_cookie_t tree;
        };
        std::vector<Look> looks;
        for (std::size_t index = 0; index < searches.size(); ++index) {
            for (xcb_window_t window : searches[index].level) {
                // Watch it while its frame's client is unknown: WM_STATE may come later.
                const uint32_t events = kCandidateEvents;
                // Selected before WM_STATE is requested, so a state set just after the read still
                // arrives as an event. The request is unchecked: if the window is gone, the error
                // comes in as an event of type 0, which handleEvent() ignores.
                xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &events);
                m_frameOfCandidate[window] = searches[index].frame;
                looks.push_back({index, window,
                                 xcb_get_property(c, 0, window, m_atoms[WmState], m_atoms[WmState], 0, 2),
                                 xcb_query_tree(c, window)});
            }
        }
        std::vector<std::vector<xcb_window_t>> next(searches.size());
        std::vector<bool> found(searches.size(), false);
        for (const Look& look : looks) {
            auto state = reply(xcb_get_property_reply, look.state);
            auto tree = reply(xcb_query_tree_reply, look.tree);
            // Another window of this frame already won. The test comes after both replies were
            // fetched, so none stays behind in xcb.
            if (found[look.search]) {
                continue;
            }
            // openbox sets no WM_STATE on a client it has not shown yet (one that starts on
            // another desktop): its client list names it.
            if ((state && state->type == m_atoms[WmState]) || m_clients.contains(look.window)) {
                found[look.search] = true;
                const xcb_window_t frame = searches[look.search].frame;
                TopLevel& top = m_topLevels[frame];
                top.client = look.window;
                top.dirty = true;
                top.geometryDirty = true;
                m_frameOfClient[look.window] = frame;
                const uint32_t events = kClientEvents;
                // A new mask replaces the one this connection had on the window, so the client
                // stops reporting windows created inside it and starts reporting its own changes.
                xcb_change_window_attributes(c, look.window, XCB_CW_EVENT_MASK, &events);
                continue;
            }
            if (tree) {
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                const int count = xcb_query_tree_children_length(tree.get());
                next[look.search].insert(next[look.search].end(), children, children + count);
            }
        }
        ++m_roundTrips;
        std::vector<Search> remaining;
        for (std::size_t index = 0; index < searches.size(); ++index) {
            if (found[index]) {
                const xcb_window_t frame = searches[index].frame;
                const xcb_window_t client = m_topLevels[frame].client;
                // The client is known: the other windows under the frame need no watching.
                std::erase_if(m_frameOfCandidate, [frame, client](const auto& entry) {
                    // The frame itself and the client stay in the map. The others keep their event
                    // mask on the server, but topLevelHolding() no longer knows them, so their
                    // property changes are dropped.
                    return entry.second == frame && entry.first != client && entry.first != frame;
                });
            } else if (!next[index].empty()) {
                remaining.push_back({searches[index].frame, std::move(next[index])});
            }
        }
        searches = std::move(remaining);
    }
    // An override-redirect window without a client under it is one itself (a menu, a tooltip).
    // Without a window manager nobody sets WM_STATE: a mapped window is its own client.
    {
        for (auto& [frame, top] : m_topLevels) {
            if (top.client == XCB_WINDOW_NONE && !top.inputOnly && (top.overrideRedirect || !m_windowManager)) {
                top.client = frame;
                top.standsAlone = true;
                top.dirty = true;
                top.geometryDirty = true;
                m_frameOfClient[frame] = frame;
                const uint32_t events = kClientEvents;
                // The root's selection reports no property changes of its children, so a title
                // that changes is noticed only with a mask on the window itself.
                xcb_change_window_attributes(c, frame, XCB_CW_EVENT_MASK, &events);
            }
        }
    }
}

// Refreshes the records marked dirty or geometryDirty that have a client. A first pass sends all
// requests and a second collects the replies, so 20 dirty clients with 11 requests each (nine
// properties, size, origin) send 220 requests but wait about once.
void WindowInventoryX11::readClients() {
    xcb_connection_t* c = m_connection->get();
    struct Read {
        xcb_window_t frame;
        xcb_window_t client;
        // When false, the property cookies below were never filled and must not be waited on.
        bool properties;
        xcb_get_property_cookie_t netName, name, type, state, netState, desktop, pid, wmClass, transient;
        bool geometry;
        xcb_get_geometry_cookie_t size;
        xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Read> reads;
    for (auto& [frame, top] : m_topLevels) {
        if (top.client == XCB_WINDOW_NONE || (!top.dirty && !top.geometryDirty)) {
            continue;
        }
        Read read{};
        read.frame = frame;
        read.client = top.client;
        read.properties = top.dirty;
        const xcb_window_t w = top.client;
        if (top.dirty) {
            // Lengths are in units of four bytes: 1024 allows 4096 bytes of title, and anything
            // longer is cut off.
            read.netName = xcb_get_property(c, 0, w, m_atoms[NetWmName], m_atoms[Utf8String], 0, 1024);
            read.name = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
            read.type = xcb_get_property(c, 0, w, m_atoms[NetWmWindowType], XCB_ATOM_ATOM, 0, kListItems);
            read.state = xcb_get_property(c, 0, w, m_atoms[WmState], m_atoms[WmState], 0, 2);
            read.netState = xcb_get_property(c, 0, w, m_atoms[NetWmState], XCB_ATOM_ATOM, 0, kListItems);
            read.desktop = xcb_get_property(c, 0, w, m_atoms[NetWmDesktop], XCB_ATOM_CARDINAL, 0, 1);
            read.pid = xcb_get_property(c, 0, w, m_atoms[NetWmPid], XCB_ATOM_CARDINAL, 0, 1);
            read.wmClass = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
            read.transient = xcb_get_property(c, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
        }
        read.geometry = true;
        read.size = xcb_get_geometry(c, w);
        // GetGeometry gives a position relative to the parent, which is a frame or something
        // inside it. Translating the client's own (0, 0) gives its place on the root however deep
        // it sits.
        read.origin = xcb_translate_coordinates(c, w, m_connection->root(), 0, 0);
        reads.push_back(read);
    }
    if (reads.empty()) {
        return;
    }
    std::vector<xcb_window_t> withoutPid;
    for (const Read& read : reads) {
        TopLevel& top = m_topLevels[read.frame];
        WindowInfo& info = top.info;
        if (read.properties) {
            auto netName = reply(xcb_get_property_reply, read.netName);
            auto name = reply(xcb_get_property_reply, read.name);
            auto type = reply(xcb_get_property_reply, read.type);
            auto state = reply(xcb_get_property_reply, read.state);
            auto netState = reply(xcb_get_property_reply, read.netState);
            auto desktop = reply(xcb_get_property_reply, read.desktop);
            auto pid = reply(xcb_get_property_reply, read.pid);
            auto wmClass = reply(xcb_get_property_reply, read.wmClass);
            auto transient = reply(xcb_get_property_reply, read.transient);
            info.id = read.client;
            info.frame = read.frame;
            info.title = text(netName.get(), m_atoms[CompoundText]);
            if (info.title.isEmpty()) {
                info.title = text(name.get(), m_atoms[CompoundText]);
            }
            const auto wmState = cardinals(state.get());
            // 0 stands for no WM_STATE as well as for the withdrawn state; snapshot() treats
            // neither as managed.
            top.wmState = wmState.empty() ? 0 : wmState.front();
            // The fallback for a window without a usable type: one that stands alone with
            // override-redirect stays unknown, one with WM_TRANSIENT_FOR set is a dialog, and the
            // rest are normal.
            info.type = top.standsAlone && top.overrideRedirect ? WindowInfo::Type::Unknown
                        : cardinals(transient.get()).empty()    ? WindowInfo::Type::Normal
                                                                : WindowInfo::Type::Dialog;
            for (std::uint32_t atom : cardinals(type.get())) {
                // The first atom known here wins, so a list of an unfamiliar type followed by
                // DIALOG gives Dialog, at distance 1. The search starts at TypeNormal and runs to
                // the end of the array, so no atom of another kind can match.
                const auto at = std::find(m_atoms.begin() + TypeNormal, m_atoms.end(), atom);
                if (at != m_atoms.end()) {
                    info.type = static_cast<WindowInfo::Type>(at - (m_atoms.begin() + TypeNormal));
                    break;
                }
            }
            // `info` still holds the previous reading and the loop below only switches flags on,
            // so they are cleared first.
            info.above = info.below = info.sticky = false;
            bool hidden = false;
            for (std::uint32_t atom : cardinals(netState.get())) {
                info.above = info.above || atom == m_atoms[StateAbove];
                info.below = info.below || atom == m_atoms[StateBelow];
                info.sticky = info.sticky || atom == m_atoms[StateSticky];
                hidden = hidden || atom == m_atoms[StateHidden];
            }
            // WM_STATE outranks the hidden flag: 3 is iconic, 1 is not even with the flag set, and
            // with no state at all the flag decides.
            info.iconic = top.wmState == kIconicState || (top.wmState != kNormalState && hidden);
            const auto onDesktop = cardinals(desktop.get());
            info.desktop = onDesktop.empty() ? std::nullopt : std::optional<std::uint32_t>(onDesktop.front());
            info.sticky = info.sticky || info.desktop == WindowInfo::kAllDesktops;
            const auto owner = cardinals(pid.get());
            info.pid = owner.empty() ? 0 : owner.front();
            info.classInstance.clear();
            info.className.clear();
            if (wmClass && wmClass->format == 8) {
                const auto* data = static_cast<const char*>(xcb_get_property_value(wmClass.get()));
                const int length = xcb_get_property_value_length(wmClass.get());
                // WM_CLASS holds two strings, each ended by a zero byte. For "xterm", zero,
                // "XTerm", zero the length is 12, the split 5, and the class name is sought in the
                // 6 bytes from position 6. Without a zero byte all of it is the instance and the
                // class stays empty.
                const int split = static_cast<int>(std::find(data, data + length, '\0') - data);
                info.classInstance = QString::fromLatin1(data, split);
                if (split + 1 < length) {
                    const char* second = data + split + 1;
                    const int rest = length - split - 1;
                    info.className =
                        QString::fromLatin1(second, static_cast<int>(std::find(second, second + rest, '\0') - second));
                }
            }
            if (info.pid == 0) {
                withoutPid.push_back(read.frame);
            }
            top.dirty = false;
        }
        auto size = reply(xcb_get_geometry_reply, read.size);
        auto origin = reply(xcb_translate_coordinates_reply, read.origin);
        // If the window vanished between the requests, the last known geometry stays.
        if (size && origin) {
            info.geometry = QRect(origin->dst_x, origin->dst_y, size->width, size->height);
            // Kept for handleEvent(), which moves the client along with its frame: a frame at
            // (100, 100) and a client at (104, 124) give (4, 24).
            top.clientOffset = info.geometry.topLeft() - top.frameGeometry.topLeft();
        }
        info.frameGeometry = top.frameGeometry;
        top.geometryDirty = false;
    }
    ++m_roundTrips;
    // Asked last, because only the replies above tell which clients have no pid.
    readPidsFromResources(withoutPid);
}

// X-Resource 1.2 tells the pid of the local client that created a window: it covers clients
// that do not set _NET_WM_PID, override-redirect menus and tooltips among them.
void WindowInventoryX11::readPidsFromResources(const std::vector<xcb_window_t>& frames) {
    const Resources* resources = Resources::get();
    // Without a server that answers client id queries the pid simply stays 0.
    if (!m_hasResources || resources == nullptr || frames.empty()) {
        return;
    }
    xcb_connection_t* c = m_connection->get();
    std::vector<xcb_res_query_client_ids_cookie_t> cookies;
    cookies.reserve(frames.size());
    for (xcb_window_t frame : frames) {
        xcb_res_client_id_spec_t spec{m_topLevels[frame].client, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        // `spec` may go out of scope at once: xcb has taken the request's bytes when the call
        // returns.
        cookies.push_back(resources->query_client_ids(c, 1, &spec));
    }
    for (std::size_t index = 0; index < frames.size(); ++index) {
        auto ids = reply(resources->query_client_ids_reply, cookies[index]);
        if (!ids) {
            continue;
        }
        // Takes the first entry that is marked as a pid and holds at least one value. If there is
        // none, the pid remains 0.
        for (auto it = resources->ids_iterator(ids.get()); it.rem > 0; resources->value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
                resources->value_length(it.data) >= 1) {
                m_topLevels[frames[index]].info.pid = *resources->value(it.data);
                break;
            }
        }
    }
    ++m_roundTrips;
}

// Whether another snapshot would have something to read. A frame without a client counts only
// until it has been searched; its dirty mark is ignored, because readClients() skips such a frame
// and would never clear the mark.
bool WindowInventoryX11::hasPendingWork() const {
    if (m_treeDirty || m_rootDirty) {
        return true;
    }
    return std::any_of(m_topLevels.begin(), m_topLevels.end(), [](const auto& entry) {
        const TopLevel& top = entry.second;
        return top.client == XCB_WINDOW_NONE ? !top.searched : top.dirty || top.geometryDirty;
    });
}

// Returns the cached list while nothing has changed, otherwise repairs the stale parts and builds
// a new one. On failure `ok` is left as it was constructed and `problem` tells the reason; nothing
// is cached then.
WindowSnapshot WindowInventoryX11::snapshot() {
    WindowSnapshot failure;
    if (!ensureConnected(failure.problem)) {
        return failure;
    }
    // Takes in events that xcb has queued without waking the notifier; they may show that the
    // cached snapshot is out of date.
    readEvents();
    if (xcb_connection_has_error(m_connection->get()) != 0) {
        disconnectServer();
        failure.problem = QStringLiteral("the connection to the X server broke");
        return failure;
    }
    if (m_snapshotValid) {
        return m_snapshot;
    }
    // Root before tree: readRoot() may set m_treeDirty, and it fills m_clients, which
    // searchClients() consults.
    if (m_rootDirty) {
        readRoot();
    }
    if (m_treeDirty) {
        resyncTree();
    }
    searchClients();
    readClients();
    // Events that came with the replies: handled now, so that the next snapshot sees them.
    readEvents();
    if (xcb_connection_has_error(m_connection->get()) != 0) {
        disconnectServer();
        failure.problem = QStringLiteral("the connection to the X server broke");
        return failure;
    }
    // Repeated once and not in a loop, since a display that keeps changing could hold the caller
    // here without end. Whatever is left over is caught by hasPendingWork() below.
    if (m_treeDirty || m_rootDirty) {
        // The order or the root changed under us while reading: read once more.
        if (m_rootDirty) {
            readRoot();
        }
        if (m_treeDirty) {
            resyncTree();
            searchClients();
            readClients();
        }
    }
    // xfwm4 deletes the list when it has no client left: only a list missing while windows
    // are managed (they keep WM_STATE) is a failure.
    const bool managesWindows = std::any_of(m_topLevels.begin(), m_topLevels.end(), [](const auto& entry) {
        return !entry.second.standsAlone && entry.second.client != XCB_WINDOW_NONE &&
               (entry.second.wmState == kNormalState || entry.second.wmState == kIconicState);
    });
    if (m_windowManager && !m_clientList && managesWindows) {
        failure.problem = QStringLiteral("the window manager keeps no client list (is it restarting?)");
        return failure;
    }
    WindowSnapshot result;
    result.ok = true;
    result.activeWindow = m_active;
    result.currentDesktop = m_currentDesktop;
    result.windows.reserve(m_stacking.size());
    // m_stacking runs from the bottom up, so walking it backwards puts the topmost window first.
    for (auto at = m_stacking.rbegin(); at != m_stacking.rend(); ++at) {
        const auto top = m_topLevels.find(*at);
        if (top == m_topLevels.end() || top->second.client == XCB_WINDOW_NONE) {
            continue;
        }
        const TopLevel& entry = top->second;
        const bool managed =
            entry.wmState == kNormalState || entry.wmState == kIconicState || m_clients.contains(entry.client);
        // A window with no client under it counts while mapped (menus, tooltips; every window
        // without a window manager). icewm and fluxbox frames are override-redirect: their
        // clients count as managed ones.
        const bool listed = entry.standsAlone ? entry.viewable : managed;
        if (!listed) {
            continue;
        }
        // The copy gets the values that events keep current in the record, since `info` was filled
        // when the client was last read. Override-redirect is reported only for a window standing
        // alone; on a frame it says nothing about the client.
        WindowInfo info = entry.info;
        info.viewable = entry.viewable;
        info.overrideRedirect = entry.standsAlone && entry.overrideRedirect;
        info.frameGeometry = entry.frameGeometry;
        result.windows.push_back(std::move(info));
    }
    m_snapshot = result;
    // Events that came while reading may have left work: then the next snapshot reads again.
    m_snapshotValid = !hasPendingWork();
    return result;
}

// Asks the window manager to iconify the client `id`, by the message ICCCM prescribes. True means
// the server accepted the message, not that the window is iconic: that shows later through
// WM_STATE.
bool WindowInventoryX11::iconify(WindowId id) {
    QString problem;
    if (id == 0 || !ensureConnected(problem)) {
        return false;
    }
    xcb_connection_t* c = m_connection->get();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    // The message names the client but is sent to the root, where the window manager listens
    // through SUBSTRUCTURE_REDIRECT.
    message.window = id;
    message.type = m_atoms[WmChangeState];
    message.data.data32[0] = kIconicState;
    const auto cookie = xcb_send_event_checked(
        c, 0, m_connection->root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    ++m_roundTrips;
    return !xcbCheck(c, cookie);
}

// Takes the client's id, like iconify(). True means the server accepted the request; a window that
// no longer exists gives an error and so false.
bool WindowInventoryX11::restore(WindowId id) {
    QString problem;
    if (id == 0 || !ensureConnected(problem)) {
        return false;
    }
    // ICCCM: mapping an iconic client asks its window manager to show it again.
    xcb_connection_t* c = m_connection->get();
    const auto cookie = xcb_map_window_checked(c, id);
    ++m_roundTrips;
    return !xcbCheck(c, cookie);
}

}  // namespace mosk
