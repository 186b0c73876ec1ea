#include "x11/WindowRedirectionX11.h"

#include <xcb/composite.h>

#include <algorithm>

namespace mosk {

void WindowRedirectionX11::Hold::reset() {
    if (m_owner) {
        std::exchange(m_owner, nullptr)->release();
    }
}

std::shared_ptr<WindowRedirectionX11> WindowRedirectionX11::open(const char* displayName) {
    auto connection = XcbConnection::open(displayName);
    if (!connection || !connection->isValid()) {
        return nullptr;
    }
    return std::shared_ptr<WindowRedirectionX11>(new WindowRedirectionX11(std::move(connection)));
}

WindowRedirectionX11::WindowRedirectionX11(std::unique_ptr<XcbConnection> connection)
    : m_connection(std::move(connection)) {
    // The server takes no Composite request before the version is agreed.
    auto* c = m_connection->get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_composite_id);
    if (extension != nullptr && extension->present != 0) {
        xcbReply(xcb_composite_query_version_reply, c, xcb_composite_query_version(c, 0, 4));
    }
    // Its own windows (it makes none) count as the program's.
    const xcb_setup_t* setup = xcb_get_setup(c);
    m_ownClients.emplace_back(setup->resource_id_base, setup->resource_id_mask);
}

// Every hold keeps the object alive, so none is left when it goes.
WindowRedirectionX11::~WindowRedirectionX11() = default;

void WindowRedirectionX11::addOwnClient(std::uint32_t idBase, std::uint32_t idMask) {
    const std::lock_guard lock(m_mutex);
    m_ownClients.emplace_back(idBase, idMask);
}

bool WindowRedirectionX11::isOwnLocked(std::uint32_t window) const {
    return std::any_of(m_ownClients.begin(), m_ownClients.end(),
                       [window](const auto& client) { return (window & ~client.second) == client.first; });
}

bool WindowRedirectionX11::isOwn(std::uint32_t window) const {
    const std::lock_guard lock(m_mutex);
    return isOwnLocked(window);
}

bool WindowRedirectionX11::isOwnTopLevel(std::uint32_t window) {
    const std::lock_guard lock(m_mutex);
    return isOwnTopLevelLocked(window);
}

bool WindowRedirectionX11::isOwnTopLevelLocked(xcb_window_t window) {
    if (isOwnLocked(window)) {
        return true;
    }
    auto* c = m_connection->get();
    auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, window));
    if (!tree) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    return std::any_of(children, children + count, [this](xcb_window_t child) { return isOwnLocked(child); });
}

WindowRedirectionX11::Hold WindowRedirectionX11::hold() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_holds++ == 0) {
            redirectAllLocked();
        } else {
            drainLocked();
        }
    }
    return Hold(shared_from_this());
}

void WindowRedirectionX11::release() {
    const std::lock_guard lock(m_mutex);
    if (--m_holds == 0) {
        unredirectAllLocked();
    }
}

void WindowRedirectionX11::update() {
    const std::lock_guard lock(m_mutex);
    if (m_holds > 0) {
        drainLocked();
    }
}

bool WindowRedirectionX11::isHeld() const {
    const std::lock_guard lock(m_mutex);
    return m_holds > 0;
}

std::size_t WindowRedirectionX11::redirectedCount() const {
    const std::lock_guard lock(m_mutex);
    return m_redirected.size();
}

void WindowRedirectionX11::redirectAllLocked() {
    auto* c = m_connection->get();
    // Windows mapped from now on are redirected as they map (see drainLocked).
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_connection->root(), XCB_CW_EVENT_MASK, &mask);
    auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, m_connection->root()));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        redirectLocked({children, children + xcb_query_tree_children_length(tree.get())});
    }
    drainLocked();
}

void WindowRedirectionX11::redirectLocked(const std::vector<xcb_window_t>& windows) {
    auto* c = m_connection->get();
    // One round of requests for all of them, then the answers.
    struct Candidate {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_query_tree_cookie_t tree;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(windows.size());
    bool redirected = false;
    for (const xcb_window_t window : windows) {
        if (!m_redirected.contains(window) && !isOwnLocked(window)) {
            candidates.push_back({window, xcb_get_window_attributes(c, window), xcb_query_tree(c, window)});
        }
    }
    for (const Candidate& candidate : candidates) {
        auto attributes = xcbReply(xcb_get_window_attributes_reply, c, candidate.attributes);
        auto tree = xcbReply(xcb_query_tree_reply, c, candidate.tree);
        // Unmapped windows are left alone: a window manager's frame made for one of our windows
        // holds it only once it maps.
        if (!attributes || !tree || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        if (std::any_of(children, children + count, [this](xcb_window_t child) { return isOwnLocked(child); })) {
            continue;
        }
        xcb_composite_redirect_window(c, candidate.window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        m_redirected.insert(candidate.window);
        redirected = true;
    }
    if (redirected) {
        // Done before the holder, on a connection of its own, names the windows' pixmaps.
        XcbReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
}

void WindowRedirectionX11::drainLocked() {
    auto* c = m_connection->get();
    std::vector<xcb_window_t> mapped;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // A window manager reparents a client into its frame before it maps the frame,
            // so by now the frame holds the client that tells whose window it is.
            if (map->event == m_connection->root()) {
                mapped.push_back(map->window);
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            m_redirected.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;  // errors of requests whose failure does not matter (a window gone meanwhile)
        }
        std::free(event);
    }
    if (!mapped.empty() && m_holds > 0) {
        redirectLocked(mapped);
    }
}

void WindowRedirectionX11::unredirectAllLocked() {
    auto* c = m_connection->get();
    const std::uint32_t none = 0;
    xcb_change_window_attributes(c, m_connection->root(), XCB_CW_EVENT_MASK, &none);
    for (const xcb_window_t window : m_redirected) {
        xcb_composite_unredirect_window(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    m_redirected.clear();
    // The events and errors of the time held: nothing in them matters now.
    XcbReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        std::free(event);
    }
}

}  // namespace mosk
