/*
 * Wraps an xcb connection that is either opened here and disconnected on destruction, or borrowed
 * and left open for its owner. Every factory ends in the same constructor, which also picks the
 * screen. A failed connection still yields an object from open() and borrow(), so callers check
 * isValid(); borrowFromQt() returns null instead.
 */
#include "XcbConnection.h"

#include <QGuiApplication>

namespace mosk {

std::unique_ptr<XcbConnection> XcbConnection::open(const char* displayName) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
    return std::unique_ptr<XcbConnection>(new XcbConnection(connection, screenNumber, true));
}

std::unique_ptr<XcbConnection> XcbConnection::borrow(xcb_connection_t* connection, int screenNumber) {
    return std::unique_ptr<XcbConnection>(new XcbConnection(connection, screenNumber, false));
}

std::unique_ptr<XcbConnection> XcbConnection::borrowFromQt() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    auto connection = borrow(x11->connection(), 0);
    if (!connection->isValid()) {
        return nullptr;
    }
    return connection;
}

XcbConnection::XcbConnection(xcb_connection_t* connection, int screenNumber, bool owned)
    : m_connection(connection), m_owned(owned) {
    // A failed connection has no setup data to read screens from.
    if (m_connection == nullptr || xcb_connection_has_error(m_connection) != 0) {
        return;
    }
    // Screens can only be reached by walking the list: number 1 stops at the second entry, and a
    // number past the end picks none.
    xcb_screen_iterator_t iterator = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int index = 0; iterator.rem > 0; ++index, xcb_screen_next(&iterator)) {
        if (index == screenNumber) {
            m_screen = iterator.data;
            break;
        }
    }
}

XcbConnection::~XcbConnection() {
    // xcb_connect always returns an object, even on failure; it must be disconnected.
    if (m_owned && m_connection != nullptr) {
        xcb_disconnect(m_connection);
    }
}

bool XcbConnection::isValid() const {
    return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0 && m_screen != nullptr;
}

xcb_atom_t XcbConnection::atom(std::string_view name) {
    std::string key(name);
    // Cached names need no round trip and are answered even after the connection has broken.
    if (auto found = m_atoms.find(key); found != m_atoms.end()) {
        return found->second;
    }
    if (!isValid()) {
        return XCB_ATOM_NONE;
    }
    // The 0 makes the server create a missing atom, so XCB_ATOM_NONE means failure; it is not
    // cached, and the next call asks again.
    auto cookie = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(key.size()), key.data());
    auto reply = xcbReply(xcb_intern_atom_reply, m_connection, cookie);
    if (!reply) {
        return XCB_ATOM_NONE;
    }
    m_atoms.emplace(std::move(key), reply->atom);
    return reply->atom;
}

void XcbConnection::flush() const {
    if (m_connection != nullptr) {
        // xcb buffers requests, which may otherwise stay unsent.
        xcb_flush(m_connection);
    }
}

}  // namespace mosk
