#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mosk {

// Frees an xcb reply or error (both come from malloc).
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// Waits for the reply of `cookie` (e.g. `xcbReply(xcb_get_property_reply, c, cookie)`); the
// error, if any, lands in `error` when it is given, otherwise it is dropped.
template <typename ReplyFunction, typename Cookie>
auto xcbReply(ReplyFunction function, xcb_connection_t* connection, Cookie cookie,
              XcbReply<xcb_generic_error_t>* error = nullptr) {
    xcb_generic_error_t* rawError = nullptr;
    auto* reply = function(connection, cookie, &rawError);
    if (error != nullptr) {
        error->reset(rawError);
    } else {
        std::free(rawError);
    }
    return XcbReply<std::remove_pointer_t<decltype(reply)>>(reply);
}

// Sends a checked request's cookie and waits; returns the error, or null on success.
inline XcbReply<xcb_generic_error_t> xcbCheck(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    return XcbReply<xcb_generic_error_t>(xcb_request_check(connection, cookie));
}

// An xcb connection owned by us, or borrowed from Qt's platform integration.
// Main thread only. Atoms are interned once and cached.
class XcbConnection {
public:
    // Opens a connection to `displayName` (null: $DISPLAY). Check `isValid()`.
    static std::unique_ptr<XcbConnection> open(const char* displayName = nullptr);
    // Wraps a connection someone else owns (e.g. Qt's); it is not closed by us.
    static std::unique_ptr<XcbConnection> borrow(xcb_connection_t* connection, int screenNumber);
    // Borrows the connection of the running QGuiApplication; null when there is no
    // application, it does not run on X11, or its connection is unusable.
    static std::unique_ptr<XcbConnection> borrowFromQt();

    ~XcbConnection();
    XcbConnection(const XcbConnection&) = delete;
    XcbConnection& operator=(const XcbConnection&) = delete;

    bool isValid() const;
    xcb_connection_t* get() const { return m_connection; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen != nullptr ? m_screen->root : xcb_window_t{XCB_WINDOW_NONE}; }

    // The atom for `name`, interned on first use; XCB_ATOM_NONE when the server fails.
    xcb_atom_t atom(std::string_view name);
    void flush() const;

private:
    XcbConnection(xcb_connection_t* connection, int screenNumber, bool owned);

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    bool m_owned = false;
    std::unordered_map<std::string, xcb_atom_t> m_atoms;
};

}  // namespace mosk
