#pragma once

// 50 windows of another client for the benchmarks that look at the desktop's windows, on the
// display of DISPLAY, and a wait until the window manager has taken them all up.
#include "x11/WindowInventoryX11.h"
#include "x11/XcbConnection.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace mosk::bench {

constexpr int kWindows = 50;

// 50 titled, classed windows of a client of their own, mapped once.
struct Windows {
    Windows() : connection(XcbConnection::open()) {
        xcb_connection_t* c = connection->get();
        for (int index = 0; index < kWindows; ++index) {
            const xcb_window_t window = xcb_generate_id(c);
            const uint32_t background = connection->screen()->white_pixel;
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), static_cast<int16_t>(10 * index),
                              static_cast<int16_t>(10 * index), 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &background);
            setTitle(window, "Window " + std::to_string(index));
            const char className[] = "bench\0Bench";
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                sizeof className, className);
            xcb_map_window(c, window);
            ids.push_back(window);
        }
        xcb_flush(c);
    }
    void setTitle(xcb_window_t window, const std::string& title) {
        xcb_change_property(connection->get(), XCB_PROP_MODE_REPLACE, window, connection->atom("_NET_WM_NAME"),
                            connection->atom("UTF8_STRING"), 8, static_cast<uint32_t>(title.size()), title.data());
    }
    // Asks the window manager to keep the window above the normal ones (EWMH _NET_WM_STATE_ABOVE).
    void keepAbove(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = connection->atom("_NET_WM_STATE");
        message.data.data32[0] = 1;  // add
        message.data.data32[1] = connection->atom("_NET_WM_STATE_ABOVE");
        message.data.data32[3] = 1;  // from an application
        xcb_send_event(connection->get(), 0, connection->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection->get());
    }
    // Until the server has done every request so far (its events are then on their way).
    void sync() {
        std::free(xcb_get_input_focus_reply(connection->get(), xcb_get_input_focus(connection->get()), nullptr));
    }

    std::unique_ptr<XcbConnection> connection;
    std::vector<xcb_window_t> ids;
};

// Waits until the window manager has taken every window up and stopped changing them.
inline void settle(WindowInventoryX11& inventory) {
    int stable = 0;
    for (int attempt = 0; attempt < 400 && stable < 20; ++attempt) {
        const int before = inventory.roundTrips();
        const auto snapshot = inventory.snapshot();
        const bool complete = snapshot.ok && snapshot.windows.size() >= static_cast<std::size_t>(kWindows);
        stable = complete && inventory.roundTrips() == before ? stable + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

}  // namespace mosk::bench
