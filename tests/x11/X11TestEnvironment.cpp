/*
 * Gives window tests a second X client to act against, and reads back what the server and the
 * window manager have made of a window. OtherClientWindow opens its own connection to the display
 * of g_session, which must be set by then, and counts presses from its event queue only when
 * asked. The free functions work on the caller's connection: those that read send requests, wait
 * for the replies and turn a failed one into an empty or fallback result, so a test can poll them
 * until the window manager has caught up.
 */
#include "X11TestEnvironment.h"

#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace mosk::test {

OtherClientWindow::OtherClientWindow(int x, int y, int width, int height, const char* title)
    : m_connection(XcbConnection::open(g_session->display().c_str())) {
    auto* c = m_connection->get();
    m_window = xcb_generate_id(c);
    // The server takes these values in ascending order of the mask bits, so the back pixel must
    // stay before the event mask.
    const uint32_t values[] = {m_connection->screen()->white_pixel,
                               XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_KEY_PRESS |
                                   XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_connection->root(), static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(std::strlen(title)), title);
    // Placed where asked (openbox otherwise chooses a place of its own).
    const uint32_t hints[18] = {1 | 2 | 4 | 8, 0, 0, 0, 0};  // USPosition | USSize | PPosition | PSize
    // The first of the 18 words holds the four flags (15); the position fields stay zero, as the
    // place comes from xcb_create_window. The hints are set before the map request because the
    // window manager reads them when it takes the window up.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    xcb_map_window(c, m_window);
    xcb_flush(c);
}

OtherClientWindow::~OtherClientWindow() {
    // The body runs before m_connection is destroyed, so the connection is still there to carry
    // the request; the flush sends it out.
    xcb_destroy_window(m_connection->get(), m_window);
    xcb_flush(m_connection->get());
}

// Empties the queue without blocking and updates both counters in one pass, so asking for one kind
// of press does not lose the other. The totals are not reset: to see only new presses, compare
// with an earlier reading.
void OtherClientWindow::drain() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
        // The top bit marks events made with SendEvent. Masking it off counts 0x84 as 4, a button
        // press, like one from the input device.
        m_presses += (event->response_type & 0x7f) == XCB_BUTTON_PRESS ? 1 : 0;
        m_keyPresses += (event->response_type & 0x7f) == XCB_KEY_PRESS ? 1 : 0;
        std::free(event);
    }
}

int OtherClientWindow::buttonPresses() {
    drain();
    return m_presses;
}

int OtherClientWindow::keyPresses() {
    drain();
    return m_keyPresses;
}

xcb_window_t activeWindow(XcbConnection& connection) {
    auto* c = connection.get();
    auto cookie =
        xcb_get_property(c, 0, connection.root(), connection.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    auto reply = xcbReply(xcb_get_property_reply, c, cookie);
    // An absent property comes back as a valid reply with no value, so the length is checked as
    // well before four bytes are read.
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) {
        return 0;
    }
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
}

std::vector<xcb_window_t> topLevelStacking(XcbConnection& connection) {
    auto* c = connection.get();
    auto reply = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, connection.root()));
    if (!reply) {
        return {};
    }
    const auto* children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
}

// Climbs one parent per round trip. For a client inside a frame whose parent is the root, the
// first step moves to the frame and the second returns it. If a query fails on the way, the last
// window reached is returned.
xcb_window_t topLevelOf(XcbConnection& connection, xcb_window_t window) {
    auto* c = connection.get();
    while (true) {
        auto reply = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, window));
        if (!reply || reply->parent == XCB_NONE || reply->parent == connection.root()) {
            return window;
        }
        window = reply->parent;
    }
}

// Nothing here destroys the window: it lasts until the caller does so or the connection closes.
xcb_window_t makeColouredWindow(XcbConnection& connection, QRect rect, QRgb colour) {
    auto* c = connection.get();
    const xcb_window_t window = xcb_generate_id(c);
    // Drops the alpha byte of the QRgb, so 0xff336699 becomes the pixel 0x336699. The 1 is the
    // override-redirect flag, which follows the back pixel in mask bit order.
    const uint32_t values[] = {colour & 0xffffffu, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection.root(), static_cast<int16_t>(rect.x()),
                      static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                      static_cast<uint16_t>(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    xcb_flush(c);
    return window;
}

bool isManaged(XcbConnection& connection, xcb_window_t window) {
    auto* c = connection.get();
    const xcb_atom_t wmState = connection.atom("WM_STATE");
    auto state = xcbReply(xcb_get_property_reply, c, xcb_get_property(c, 0, window, wmState, wmState, 0, 2));
    constexpr uint32_t kNormalState = 1;
    // An iconified window has state 3 here and so does not count as managed. The format is checked
    // before the value is read as a 32-bit word.
    const bool normal = state && state->format == 32 && xcb_get_property_value_length(state.get()) >= 4 &&
                        *static_cast<const uint32_t*>(xcb_get_property_value(state.get())) == kNormalState;
    return normal && topLevelOf(connection, window) != window;
}

std::vector<std::string> windowStates(XcbConnection& connection, xcb_window_t window) {
    auto* c = connection.get();
    // Asks for at most 64 atoms; states beyond that would be left out.
    auto cookie = xcb_get_property(c, 0, window, connection.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64);
    auto reply = xcbReply(xcb_get_property_reply, c, cookie);
    std::vector<std::string> names;
    if (!reply) {
        return names;
    }
    const auto* atoms = static_cast<xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes make 3 atoms. Each name costs a round trip, and an atom
    // whose name can't be fetched is skipped.
    for (int index = 0; index < xcb_get_property_value_length(reply.get()) / 4; ++index) {
        auto name = xcbReply(xcb_get_atom_name_reply, c, xcb_get_atom_name(c, atoms[index]));
        if (name) {
            // The name in the reply has no terminating zero, so its length is passed along.
            names.emplace_back(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get()));
        }
    }
    return names;
}

bool isKeptAbove(XcbConnection& connection, xcb_window_t window) {
    const auto states = windowStates(connection, window);
    if (std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end()) {
        return true;
    }
    constexpr uint32_t kLayerOnTop = 6;
    auto* c = connection.get();
    auto reply = xcbReply(xcb_get_property_reply, c,
                          xcb_get_property(c, 0, window, connection.atom("_WIN_LAYER"), XCB_ATOM_CARDINAL, 0, 1));
    return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4 &&
           *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) >= kLayerOnTop;
}

// Returns 0 when the property is absent too, which reads the same as the first desktop.
uint32_t windowDesktop(XcbConnection& connection, xcb_window_t window) {
    auto* c = connection.get();
    auto cookie = xcb_get_property(c, 0, window, connection.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1);
    auto reply = xcbReply(xcb_get_property_reply, c, cookie);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) {
        return 0;
    }
    return *static_cast<uint32_t*>(xcb_get_property_value(reply.get()));
}

QPoint rootPosition(XcbConnection& connection, xcb_window_t window) {
    auto* c = connection.get();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Translates the window's own origin (0, 0) to root coordinates, which includes the offsets of
    // any frame around it. A failed reply gives the point (0, 0).
    auto reply = xcbReply(xcb_translate_coordinates_reply, c, xcb_translate_coordinates(c, window, screen->root, 0, 0));
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
}

std::optional<QRegion> boundingShape(XcbConnection& connection, xcb_window_t window) {
    auto* c = connection.get();
    // The extents are asked first because the rectangle request also answers for an unshaped
    // window, with its plain rectangle; only bounding_shaped tells the two apart. A failed reply
    // gives nullopt as well.
    auto extents = xcbReply(xcb_shape_query_extents_reply, c, xcb_shape_query_extents(c, window));
    if (!extents || !extents->bounding_shaped) {
        return std::nullopt;
    }
    auto reply =
        xcbReply(xcb_shape_get_rectangles_reply, c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING));
    if (!reply) {
        return std::nullopt;
    }
    QRegion shape;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i) {
        shape += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    }
    return shape;
}

}  // namespace mosk::test
