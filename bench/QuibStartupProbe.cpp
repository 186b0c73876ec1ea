// Starts quib on the X server named by $DISPLAY and reports, as one line of JSON, the time
// from the process start to the overlay panel mapped and the resident memory once it has
// been idle for a while. The environment (private HOME, XDG folders) is the caller's.
//
//   QuibStartupProbe <path to quib> [idle seconds]
#include "ProcessUsage.h"

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using mosk::bench::residentKilobytes;

using Clock = std::chrono::steady_clock;

bool hasQuibClass(xcb_connection_t* c, xcb_window_t window, int depth) {
    auto cookie = xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64);
    if (auto* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        const std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        if (value.rfind("quib", 0) == 0) {
            return true;
        }
    }
    if (depth == 0) {
        return false;
    }
    // Window managers map a frame around the client: look one level down.
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (tree == nullptr) {
        return false;
    }
    bool found = false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int index = 0; index < xcb_query_tree_children_length(tree) && !found; ++index) {
        found = hasQuibClass(c, children[index], depth - 1);
    }
    std::free(tree);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <quib> [idle seconds]\n", argv[0]);
        return 2;
    }
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 3;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "no X server at $DISPLAY\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }

    double mappedMs = -1;
    const auto deadline = start + std::chrono::seconds(20);
    while (mappedMs < 0 && Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (event == nullptr) {
            if (xcb_connection_has_error(c) != 0) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const auto now = Clock::now();
            if (hasQuibClass(c, map->window, 2)) {
                mappedMs = std::chrono::duration<double, std::milli>(now - start).count();
            }
        }
        std::free(event);
    }

    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const long rss = residentKilobytes(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    std::printf("{\"mappedMs\": %.1f, \"idleRssMB\": %.1f, \"exitedNormally\": %s}\n", mappedMs, rss / 1024.0,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "true" : "false");
    return mappedMs < 0 ? 1 : 0;
}
