#include "x11/WindowSystemX11.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace mosk {

namespace {

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr uint32_t kNetWmStateAdd = 1;
// EWMH source indication "pager": window managers (openbox, xfwm4, mutter) obey it without
// their focus-stealing prevention, which would otherwise only flag the window as urgent.
constexpr uint32_t kSourcePager = 2;

// The older layer hint, which some window managers (icewm, fluxbox) read beside the EWMH states:
// "above the dock" keeps our windows over the desktop's panels, as the above state alone does
// under openbox. Window managers without it ignore it.
constexpr uint32_t kLayerAboveDock = 10;

const std::array<const char*, 4> kAccessoryStates = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY",
                                                     "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};

}  // namespace

std::unique_ptr<WindowSystemX11> WindowSystemX11::create(QObject* parent) {
    auto connection = XcbConnection::borrowFromQt();
    if (connection == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<WindowSystemX11>(new WindowSystemX11(std::move(connection), parent));
}

WindowSystemX11::WindowSystemX11(std::unique_ptr<XcbConnection> connection, QObject* parent)
    : WindowSystem(parent), m_connection(std::move(connection)) {
    qGuiApp->installNativeEventFilter(this);
    // A compositing manager takes the selection _NET_WM_CM_S0 when it starts and loses it
    // when it ends (also when it crashes: its window goes with it).
    auto* c = m_connection->get();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (xfixes != nullptr && xfixes->present) {
        m_xfixesFirstEvent = xfixes->first_event;
        xcb_xfixes_select_selection_input(c, m_connection->root(), m_connection->atom("_NET_WM_CM_S0"),
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        m_connection->flush();
    }
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        // On X11 a window that accepts focus is focused by every click on it. takeKeyboard()
        // lets the window accept focus only until the keyboard has left it for elsewhere.
        if (m_keyboardWindow != nullptr) {
            if (focus == m_keyboardWindow) {
                m_keyboardWindowFocused = true;
            } else if (m_keyboardWindowFocused) {
                m_keyboardWindow->setFlag(Qt::WindowDoesNotAcceptFocus, true);
                m_keyboardWindow = nullptr;
                m_connection->flush();
            }
        }
        emit keyboardChanged();
    });
}

WindowSystemX11::~WindowSystemX11() {
    delete m_stackingNotifier;
    if (qGuiApp != nullptr) {
        qGuiApp->removeNativeEventFilter(this);
    }
}

void WindowSystemX11::sendRootMessage(WindowId window, xcb_atom_t type, std::array<uint32_t, 5> data) const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(m_connection->get(), 0, m_connection->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

void WindowSystemX11::prepareWindow(QWindow* window, WindowLevel level) {
    if (isSelfStacked(level)) {
        // Override-redirect: no window manager fits it around its panels, frames it, focuses
        // it or reorders it. Each keeps the windows of one client (and Qt's hidden group
        // leader makes all of ours one group) in an order of its own that it restores at will,
        // and some ignore a raise; the curtain has to stay between the desktop's windows and
        // our higher ones under all of them. We keep it there (see keepSelfStackedInPlace()).
        window->setFlag(Qt::BypassWindowManagerHint, true);
    }
    window->create();
    const auto id = static_cast<WindowId>(window->winId());
    auto found = std::find_if(m_windows.begin(), m_windows.end(), [&](const Entry& e) { return e.window == window; });
    if (found == m_windows.end()) {
        m_windows.push_back({window, id, level});
    } else {
        found->id = id;
        found->level = level;
    }
    withholdTakeFocus(id);
    withholdNormalType(id);
    if (isSelfStacked(level)) {
        // No window manager reads its hints.
    } else if (!window->isVisible()) {
        writeAccessoryProperties(id);
    } else {
        setAccessoryState(window);
    }
    m_connection->flush();
}

void WindowSystemX11::writeAccessoryProperties(WindowId id) {
    // Before mapping the hints go straight into the properties (Qt merges its own
    // _NET_WM_STATE atoms with these when it maps the window).
    auto* c = m_connection->get();
    std::vector<xcb_atom_t> atoms;
    auto cookie = xcb_get_property(c, 0, id, m_connection->atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64);
    if (auto reply = xcbReply(xcb_get_property_reply, c, cookie); reply && reply->format == 32) {
        const auto* existing = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        atoms.assign(existing, existing + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (const char* name : kAccessoryStates) {
        const xcb_atom_t atom = m_connection->atom(name);
        if (std::find(atoms.begin(), atoms.end(), atom) == atoms.end()) {
            atoms.push_back(atom);
        }
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, m_connection->atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, m_connection->atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &kAllDesktops);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, m_connection->atom("_WIN_LAYER"), XCB_ATOM_CARDINAL, 32, 1,
                        &kLayerAboveDock);
}

bool WindowSystemX11::isWithdrawnAtRoot(WindowId window) const {
    // The event may be old news: the window manager can have taken the window up again since.
    auto* c = m_connection->get();
    auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, window));
    auto attributes = xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, window));
    return tree && attributes && tree->parent == m_connection->root() &&
           attributes->map_state == XCB_MAP_STATE_UNMAPPED;
}

void WindowSystemX11::withholdTakeFocus(WindowId window) {
    // Qt's xcb plugin lists WM_TAKE_FOCUS in WM_PROTOCOLS of every window it makes. Together
    // with WM_HINTS.input False that says "the window gives itself the focus": icewm 3.3 and
    // fluxbox 1.3 then keep it in their Alt+Tab cycle, send it WM_TAKE_FOCUS and wait for it
    // to take the keyboard, which our windows never do on their own, so the cycle sticks.
    // Without the protocol the window is "no input" until takeKeyboard() sets the input hint.
    removeAtom(window, m_connection->atom("WM_PROTOCOLS"), m_connection->atom("WM_TAKE_FOCUS"));
}

void WindowSystemX11::withholdNormalType(WindowId window) {
    // Qt's xcb plugin ends the type list of every window with NORMAL, as a fallback for
    // window managers that know none of the others. Meeting apps list a window for sharing
    // when they find NORMAL there: only the "Quib" window may be offered, never ours.
    removeAtom(window, m_connection->atom("_NET_WM_WINDOW_TYPE"), m_connection->atom("_NET_WM_WINDOW_TYPE_NORMAL"));
}

void WindowSystemX11::removeAtom(WindowId window, xcb_atom_t property, xcb_atom_t atom) {
    auto* c = m_connection->get();
    auto reply = xcbReply(xcb_get_property_reply, c, xcb_get_property(c, 0, window, property, XCB_ATOM_ATOM, 0, 32));
    if (!reply || reply->format != 32) {
        return;
    }
    const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    std::vector<xcb_atom_t> atoms(first, first + xcb_get_property_value_length(reply.get()) / 4);
    const auto end = std::remove(atoms.begin(), atoms.end(), atom);
    // A list of NORMAL alone stays: without a type a window is a normal one anyway.
    if (end == atoms.end() || end == atoms.begin()) {
        return;
    }
    atoms.erase(end, atoms.end());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    m_connection->flush();
}

void WindowSystemX11::rewriteProperty(WindowId window, xcb_atom_t property) {
    auto* c = m_connection->get();
    auto reply =
        xcbReply(xcb_get_property_reply, c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64));
    if (!reply || reply->type == XCB_NONE) {
        return;
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, reply->type, reply->format,
                        static_cast<uint32_t>(xcb_get_property_value_length(reply.get()) / (reply->format / 8)),
                        xcb_get_property_value(reply.get()));
}

void WindowSystemX11::setAccessoryState(QWindow* window) {
    const auto id = static_cast<WindowId>(window->winId());
    const xcb_atom_t state = m_connection->atom("_NET_WM_STATE");
    for (std::size_t index = 0; index < kAccessoryStates.size(); index += 2) {
        sendRootMessage(id, state,
                        {kNetWmStateAdd, m_connection->atom(kAccessoryStates[index]),
                         m_connection->atom(kAccessoryStates[index + 1]), kSourcePager, 0});
    }
    sendRootMessage(id, m_connection->atom("_NET_WM_DESKTOP"), {kAllDesktops, kSourcePager, 0, 0, 0});
    sendRootMessage(id, m_connection->atom("_WIN_LAYER"), {kLayerAboveDock, XCB_CURRENT_TIME, 0, 0, 0});
}

void WindowSystemX11::orderFront(QWindow* window) {
    const auto own =
        std::find_if(m_windows.begin(), m_windows.end(), [&](const Entry& e) { return e.window == window; });
    const WindowLevel ownLevel = own != m_windows.end() ? own->level : WindowLevel::Overlay;
    if (own != m_windows.end() && isSelfStacked(ownLevel)) {
        window->setVisible(true);
        watchStacking(true);
        keepSelfStackedInPlace();
        m_connection->flush();
        return;
    }
    const bool wasVisible = window->isVisible();
    if (!wasVisible) {
        m_mapping = static_cast<WindowId>(window->winId());
        if (window->flags().testFlag(Qt::FramelessWindowHint)) {
            // Mapped where it stands, given as the place of its frame (which it lacks): Qt then
            // asks for north-west gravity instead of static, and every window manager takes
            // the place as asked. With static gravity fluxbox 1.3 builds a decorated frame for
            // the window, lifts it by the title's height and, for a window near the top edge
            // (the default place, every top snap), finds it off screen and places it itself.
            window->setFramePosition(window->position());
        }
        window->setVisible(true);
        // Some window managers (openbox among them) place a newly mapped window on the
        // current desktop whatever _NET_WM_DESKTOP said before mapping: ask again now.
        setAccessoryState(window);
    }
    // Raise in level order: this window, then every visible window of ours above its level.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection->get(), static_cast<WindowId>(window->winId()), XCB_CONFIG_WINDOW_STACK_MODE,
                         &above);
    raiseAbove(ownLevel);
    // A curtain up goes back under this window once the window manager has stacked it (the
    // stacking watch sees it); now already, for a window manager that obeyed at once.
    keepSelfStackedInPlace();
    m_connection->flush();
}

void WindowSystemX11::raiseAbove(WindowLevel level) {
    std::vector<Entry> order;
    for (const auto& entry : m_windows) {
        if (entry.window != nullptr && entry.window->isVisible() && !isSelfStacked(entry.level) &&
            static_cast<int>(entry.level) > static_cast<int>(level)) {
            order.push_back(entry);
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        return static_cast<int>(a.level) < static_cast<int>(b.level);
    });
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    for (const auto& entry : order) {
        xcb_configure_window(m_connection->get(), entry.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
}

WindowId WindowSystemX11::topLevelOf(WindowId window) const {
    auto* c = m_connection->get();
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, window));
        if (!tree) {
            return XCB_WINDOW_NONE;
        }
        if (tree->parent == tree->root) {
            return window;
        }
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

void WindowSystemX11::keepSelfStackedInPlace() {
    std::vector<WindowId> kept;
    std::vector<WindowId> higher;
    for (const auto& entry : m_windows) {
        if (entry.window == nullptr || !entry.window->isVisible()) {
            continue;
        }
        if (isSelfStacked(entry.level)) {
            kept.push_back(entry.id);
        }
    }
    if (kept.empty()) {
        watchStacking(false);
        return;
    }
    for (const auto& entry : m_windows) {
        if (entry.window != nullptr && entry.window->isVisible() && !isSelfStacked(entry.level) &&
            static_cast<int>(entry.level) > static_cast<int>(WindowLevel::Curtain)) {
            if (const WindowId top = topLevelOf(entry.id); top != XCB_WINDOW_NONE) {
                higher.push_back(top);
            }
        }
    }
    auto* c = m_connection->get();
    auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, m_connection->root()));
    if (!tree) {
        return;
    }
    const auto* first = xcb_query_tree_children(tree.get());
    std::vector<WindowId> stacking(first, first + xcb_query_tree_children_length(tree.get()));  // bottom first
    // What may lie between a curtain and its place: nothing that shows and that a window
    // manager stacks (its frames, override-redirect under some, like icewm's, or the clients
    // themselves). Menus, tooltips and other override-redirect windows stay where they are.
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(stacking.size());
    for (const WindowId child : stacking) {
        cookies.push_back(xcb_get_window_attributes(c, child));
    }
    enum class Kind : uint8_t { Hidden, Stacked, Loose };
    std::vector<Kind> kinds(stacking.size(), Kind::Hidden);
    for (std::size_t index = 0; index < stacking.size(); ++index) {
        auto attributes = xcbReply(xcb_get_window_attributes_reply, c, cookies[index]);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            kinds[index] = attributes->override_redirect == 0 ? Kind::Stacked : Kind::Loose;
        }
    }
    // Whether a loose window is a frame after all, asked only of those in the way.
    const auto counts = [&](std::size_t index) {
        if (kinds[index] == Kind::Loose && holdsClient(stacking[index])) {
            kinds[index] = Kind::Stacked;
        }
        return kinds[index] == Kind::Stacked;
    };
    const auto isKept = [&](WindowId id) { return std::find(kept.begin(), kept.end(), id) != kept.end(); };
    const auto isHigher = [&](WindowId id) { return std::find(higher.begin(), higher.end(), id) != higher.end(); };
    // Another program's window that the window manager keeps over our higher ones (a panel in
    // their layer, raised by a click) would stay over the curtain: ours are asked up again, and
    // the curtain follows them once they are there. Asked once until they are on top again, so
    // that a window manager that refuses is not asked at every change.
    const auto lowestHigher =
        std::find_if(stacking.begin(), stacking.end(), [&](WindowId id) { return isHigher(id); }) - stacking.begin();
    bool covered = false;
    for (auto index = static_cast<std::size_t>(lowestHigher); index < stacking.size() && !covered; ++index) {
        covered = !isHigher(stacking[index]) && !isKept(stacking[index]) && counts(index);
    }
    if (covered && !m_raiseAsked) {
        raiseAbove(WindowLevel::Curtain);
    }
    m_raiseAsked = covered;
    for (const WindowId curtain : kept) {
        const auto position = [&](WindowId id) {
            return static_cast<std::ptrdiff_t>(std::find(stacking.begin(), stacking.end(), id) - stacking.begin());
        };
        const std::ptrdiff_t own = position(curtain);
        if (own == static_cast<std::ptrdiff_t>(stacking.size())) {
            continue;  // not a child of the root (yet)
        }
        // The place: right under the lowest of our higher windows, else on top.
        std::ptrdiff_t anchor = static_cast<std::ptrdiff_t>(stacking.size());
        for (const WindowId top : higher) {
            anchor = std::min(anchor, position(top));
        }
        bool inPlace = own < anchor;
        for (std::ptrdiff_t index = own + 1; inPlace && index < anchor; ++index) {
            inPlace = isKept(stacking[static_cast<std::size_t>(index)]) || !counts(static_cast<std::size_t>(index));
        }
        if (inPlace) {
            continue;
        }
        const bool underAnchor = anchor < static_cast<std::ptrdiff_t>(stacking.size());
        if (underAnchor) {
            const std::array<uint32_t, 2> values{stacking[static_cast<std::size_t>(anchor)], XCB_STACK_MODE_BELOW};
            xcb_configure_window(c, curtain, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 values.data());
        } else {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, curtain, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
        // The same move in our copy of the order, for the next curtain.
        const Kind ownKind = kinds[static_cast<std::size_t>(own)];
        stacking.erase(stacking.begin() + own);
        kinds.erase(kinds.begin() + own);
        const std::ptrdiff_t target = underAnchor ? anchor - 1 : static_cast<std::ptrdiff_t>(stacking.size());
        stacking.insert(stacking.begin() + target, curtain);
        kinds.insert(kinds.begin() + target, ownKind);
    }
    m_connection->flush();
}

bool WindowSystemX11::holdsClient(WindowId window) const {
    // A client carries WM_STATE; window managers put it at most a few levels into its frame.
    auto* c = m_connection->get();
    const xcb_atom_t wmState = m_connection->atom("WM_STATE");
    std::vector<WindowId> level{window};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<xcb_get_property_cookie_t> states;
        std::vector<xcb_query_tree_cookie_t> trees;
        for (const WindowId id : level) {
            states.push_back(xcb_get_property(c, 0, id, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
            trees.push_back(xcb_query_tree(c, id));
        }
        bool found = false;
        std::vector<WindowId> next;
        for (std::size_t index = 0; index < level.size(); ++index) {
            auto state = xcbReply(xcb_get_property_reply, c, states[index]);
            found = found || (state && state->type != XCB_NONE);
            if (auto tree = xcbReply(xcb_query_tree_reply, c, trees[index])) {
                const auto* children = xcb_query_tree_children(tree.get());
                next.insert(next.end(), children, children + xcb_query_tree_children_length(tree.get()));
            }
        }
        if (found) {
            return true;
        }
        level = std::move(next);
    }
    return false;
}

void WindowSystemX11::watchStacking(bool watch) {
    if (watch == m_watchingStacking) {
        return;
    }
    if (watch && m_stackingWatch == nullptr) {
        auto connection = XcbConnection::open();
        if (connection == nullptr || !connection->isValid()) {
            return;  // the curtain is then placed at each of our own changes only
        }
        m_stackingWatch = std::move(connection);
        m_stackingNotifier =
            new QSocketNotifier(xcb_get_file_descriptor(m_stackingWatch->get()), QSocketNotifier::Read, this);
        connect(m_stackingNotifier, &QSocketNotifier::activated, this, &WindowSystemX11::readStackingEvents);
    }
    if (m_stackingWatch == nullptr) {
        return;
    }
    m_watchingStacking = watch;
    const uint32_t events = watch ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_stackingWatch->get(), m_stackingWatch->root(), XCB_CW_EVENT_MASK, &events);
    m_stackingWatch->flush();
}

void WindowSystemX11::readStackingEvents() {
    xcb_connection_t* c = m_stackingWatch->get();
    bool restacked = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        switch (event->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY:
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_REPARENT_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_CREATE_NOTIFY:
            restacked = true;
            break;
        default:
            break;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(c) != 0) {
        m_stackingNotifier->setEnabled(false);
        return;
    }
    // One look after a burst of changes (a window manager restacks window by window).
    if (restacked && m_watchingStacking && !m_restackQueued) {
        m_restackQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_restackQueued = false;
            keepSelfStackedInPlace();
        });
    }
}

void WindowSystemX11::setClickThrough(QWindow* window, bool passThrough) {
    window->setFlag(Qt::WindowTransparentForInput, passThrough);
    if (!passThrough && window->handle() != nullptr) {
        // Qt 6.4 restores the input shape as a rectangle of the window's size at that
        // moment and keeps it through later resizes (a compact bar expanded afterwards
        // passes clicks below its old height).
        applyInputShape(static_cast<WindowId>(window->winId()));
    }
    m_connection->flush();
}

void WindowSystemX11::setShadowBand(QWindow* window, int margin, const QRegion& inputShape) {
    auto* c = m_connection->get();
    const auto id = static_cast<WindowId>(window->winId());
    // _GTK_FRAME_EXTENTS (left, right, top, bottom) marks the band as a client-side shadow:
    // mutter, KWin and xfwm4 place and snap the window by what lies inside it, and picom's
    // usual configuration draws it no shadow of its own.
    const xcb_atom_t extents = m_connection->atom("_GTK_FRAME_EXTENTS");
    if (margin > 0) {
        m_inputShapes.insert(id, inputShape);
        const std::array<uint32_t, 4> band{static_cast<uint32_t>(margin), static_cast<uint32_t>(margin),
                                           static_cast<uint32_t>(margin), static_cast<uint32_t>(margin)};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, extents, XCB_ATOM_CARDINAL, 32,
                            static_cast<uint32_t>(band.size()), band.data());
    } else {
        m_inputShapes.remove(id);
        xcb_delete_property(c, id, extents);
    }
    if (!window->flags().testFlag(Qt::WindowTransparentForInput)) {
        applyInputShape(id);
    }
    m_connection->flush();
}

void WindowSystemX11::applyInputShape(WindowId window) {
    auto* c = m_connection->get();
    const auto shape = m_inputShapes.constFind(window);
    if (shape == m_inputShapes.cend()) {
        // No shape at all means the whole window.
        xcb_xfixes_set_window_shape_region(c, window, XCB_SHAPE_SK_INPUT, 0, 0, XCB_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& rect : *shape) {
        rectangles.push_back({static_cast<int16_t>(rect.x()), static_cast<int16_t>(rect.y()),
                              static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rect.height())});
    }
    const xcb_xfixes_region_t region = xcb_generate_id(c);
    xcb_xfixes_create_region(c, region, static_cast<uint32_t>(rectangles.size()), rectangles.data());
    xcb_xfixes_set_window_shape_region(c, window, XCB_SHAPE_SK_INPUT, 0, 0, region);
    xcb_xfixes_destroy_region(c, region);
}

void WindowSystemX11::setOpacity(QWindow* window, double opacity) {
    window->setOpacity(opacity);
    m_connection->flush();
}

void WindowSystemX11::takeKeyboard(QWindow* window) {
    window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    if (m_keyboardWindow != window) {
        m_keyboardWindow = window;
        m_keyboardWindowFocused = QGuiApplication::focusWindow() == window;
    }
    if (!window->isVisible()) {
        return;
    }
    const auto id = static_cast<WindowId>(window->winId());
    sendRootMessage(id, m_connection->atom("_NET_ACTIVE_WINDOW"), {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    m_connection->flush();
    // A window being mapped right now is asked again once the window manager has mapped it;
    // see the map notice in nativeEventFilter().
    m_activateWhenMapped = id == m_mapping ? id : 0;
}

void WindowSystemX11::giveKeyboardBack(QWindow* window, WindowId previous) {
    window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    if (m_keyboardWindow == window) {
        m_keyboardWindow = nullptr;
    }
    const auto own = static_cast<WindowId>(window->winId());
    if (previous != 0 && previous != own && windowExists(previous)) {
        if (window->flags().testFlag(Qt::X11BypassWindowManagerHint)) {
            // A window outside the window manager took the keyboard without it: the window
            // manager still holds `previous` for the active one and ignores a request to
            // activate it again (openbox), so the focus goes straight back.
            xcb_set_input_focus(m_connection->get(), XCB_INPUT_FOCUS_PARENT, previous, XCB_CURRENT_TIME);
        }
        sendRootMessage(previous, m_connection->atom("_NET_ACTIVE_WINDOW"), {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    } else {
        xcb_set_input_focus(m_connection->get(), XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                            XCB_CURRENT_TIME);
    }
    m_connection->flush();
}

bool WindowSystemX11::holdsKeyboard(const QWindow* window) const {
    return window != nullptr && QGuiApplication::focusWindow() == window;
}

bool WindowSystemX11::windowExists(WindowId window) const {
    auto cookie = xcb_get_window_attributes(m_connection->get(), window);
    return xcbReply(xcb_get_window_attributes_reply, m_connection->get(), cookie) != nullptr;
}

WindowId WindowSystemX11::activeWindow() const {
    auto* c = m_connection->get();
    auto cookie =
        xcb_get_property(c, 0, m_connection->root(), m_connection->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    auto reply = xcbReply(xcb_get_property_reply, c, cookie);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return 0;
    }
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

bool WindowSystemX11::hasCompositor() const {
    // A compositing manager owns the selection _NET_WM_CM_Sn of the screen it composites
    // (Quib's windows live on the default screen, 0).
    auto* c = m_connection->get();
    auto reply =
        xcbReply(xcb_get_selection_owner_reply, c, xcb_get_selection_owner(c, m_connection->atom("_NET_WM_CM_S0")));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

bool WindowSystemX11::startMove(QWindow* window, QPoint grab) {
    auto* c = m_connection->get();
    const xcb_atom_t moveResize = m_connection->atom("_NET_WM_MOVERESIZE");
    auto cookie =
        xcb_get_property(c, 0, m_connection->root(), m_connection->atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    auto reply = xcbReply(xcb_get_property_reply, c, cookie);
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const auto* end = atoms + xcb_get_property_value_length(reply.get()) / 4;
    if (std::find(atoms, end, moveResize) == end) {
        return false;
    }
    // The window manager anchors the move at the point in the request (openbox, icewm): the
    // press, not where the pointer is now, so the window does not lag behind the pointer by
    // the distance it travelled before the move began. Qt's own request sends the pointer's
    // latest position. The window manager can grab the pointer only once we let it go.
    constexpr uint32_t kMove = 8;
    constexpr uint32_t kSourceApplication = 1;
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    sendRootMessage(static_cast<WindowId>(window->winId()), moveResize,
                    {static_cast<uint32_t>(grab.x()), static_cast<uint32_t>(grab.y()), kMove, XCB_BUTTON_INDEX_1,
                     kSourceApplication});
    m_connection->flush();
    return true;
}

bool WindowSystemX11::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (m_xfixesFirstEvent != 0 && (event->response_type & 0x7f) == m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
        if (notify->selection == m_connection->atom("_NET_WM_CM_S0")) {
            emit compositorChanged();
        }
        return false;
    }
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        // Whoever writes WM_PROTOCOLS or the type list of one of our windows again (Qt does on
        // every change of the window's flags), WM_TAKE_FOCUS and NORMAL stay out.
        const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
        if (changed->state == XCB_PROPERTY_NEW_VALUE &&
            std::any_of(m_windows.begin(), m_windows.end(), [&](const Entry& e) { return e.id == changed->window; })) {
            if (changed->atom == m_connection->atom("WM_PROTOCOLS")) {
                withholdTakeFocus(changed->window);
            } else if (changed->atom == m_connection->atom("_NET_WM_WINDOW_TYPE")) {
                withholdNormalType(changed->window);
            }
        }
    } else if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
        const auto* moved = static_cast<const xcb_reparent_notify_event_t*>(message);
        const auto found =
            std::find_if(m_windows.begin(), m_windows.end(), [&](const Entry& e) { return e.id == moved->window; });
        if (moved->parent != m_connection->root() && m_inputShapes.contains(moved->window) &&
            (found == m_windows.end() || found->window == nullptr ||
             !found->window->flags().testFlag(Qt::WindowTransparentForInput))) {
            // openbox gives its frame the input shape of a client only when the shape changes
            // after it framed the client: set it again, so that the frame lets the clicks on
            // the shadow band through as well.
            applyInputShape(moved->window);
            m_connection->flush();
        }
        // A window hidden and shown again at once can be mapped before the window manager has
        // seen it withdrawn. Some (icewm 3.3) then finish the withdrawal, hand the window back
        // to the root, and drop the map request that came meanwhile: the window would stay
        // unmapped while shown. Ask again, with the hints the withdrawal removed.
        if (moved->parent == m_connection->root() && found != m_windows.end() && found->window != nullptr &&
            found->window->isVisible() && isWithdrawnAtRoot(moved->window)) {
            writeAccessoryProperties(moved->window);
            xcb_map_window(m_connection->get(), moved->window);
            setAccessoryState(found->window);
            m_connection->flush();
        }
    } else if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        // A window that takes the keyboard while it is being mapped changes its input hint
        // meanwhile. A window manager that read the hints before the change and watched the
        // window's properties only after it (fluxbox 1.3, about one time in three under load)
        // keeps the window as one that takes no input and refuses to activate it. Once the
        // window is mapped its manager watches it: the hints are written again, then the
        // activation is asked for again.
        const auto* mapped = static_cast<const xcb_map_notify_event_t*>(message);
        if (mapped->event == mapped->window && mapped->window == m_mapping) {
            m_mapping = 0;
            const bool activate =
                std::exchange(m_activateWhenMapped, 0) == mapped->window && m_keyboardWindow != nullptr &&
                static_cast<WindowId>(m_keyboardWindow->winId()) == mapped->window && !m_keyboardWindowFocused;
            if (activate) {
                rewriteProperty(mapped->window, XCB_ATOM_WM_HINTS);
                sendRootMessage(mapped->window, m_connection->atom("_NET_ACTIVE_WINDOW"),
                                {kSourcePager, XCB_CURRENT_TIME, 0, 0, 0});
                m_connection->flush();
            }
        }
    } else if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        const WindowId id = destroyed->window;
        const auto end = std::remove_if(m_windows.begin(), m_windows.end(), [&](const Entry& e) { return e.id == id; });
        m_windows.erase(end, m_windows.end());
        m_inputShapes.remove(id);
        emit windowDestroyed(id);
    }
    return false;
}

}  // namespace mosk
