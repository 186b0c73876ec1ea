// Another program's windows, for the tests that list the desktop's windows: each argument
// describes one window, made and mapped in order, as comma-separated settings:
//   title=T       WM_NAME and _NET_WM_NAME
//   class=I.C     WM_CLASS instance I and class C
//   nopid         no _NET_WM_PID
//   iconic        starts minimised (WM_HINTS initial state)
//   above         _NET_WM_STATE_ABOVE
//   desktop=N     _NET_WM_DESKTOP
//   menu          an override-redirect popup menu
//   size=WxH      (default 300x200) at pos=X:Y (default 100:100)
// "--child PROGRAM ARGS..." (last) starts a child process (printing "child <pid>"), which
// shares this helper's standard input and is stopped with it.
// For each window it prints "window <index> <id>", then "ready <pid>", and runs until its
// standard input closes.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Interns with only_if_exists 0, so a name no client has used yet still gets an atom. Every call
// waits for its own reply, and a failed one gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Format 8 makes the length a count of bytes. It comes from the string's size and not from a
// terminator, so zeros inside the text are sent too, which WM_CLASS below needs.
void setText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8, static_cast<uint32_t>(text.size()),
                        text.data());
}

}  // namespace

int main(int argc, char** argv) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "window helper: no display\n");
        return 1;
    }
    // The connection reports only the number of the default screen, so the list of roots is
    // stepped forward that many times; number 0 leaves the first one.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int index = 0; index < screenNumber; ++index) {
        xcb_screen_next(&screens);
    }
    xcb_screen_t* screen = screens.data;
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t netPid = atom(c, "_NET_WM_PID");
    const xcb_atom_t netState = atom(c, "_NET_WM_STATE");
    const xcb_atom_t above = atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t netDesktop = atom(c, "_NET_WM_DESKTOP");
    const xcb_atom_t netType = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t popup = atom(c, "_NET_WM_WINDOW_TYPE_POPUP_MENU");

    pid_t child = -1;
    int index = 0;
    for (int arg = 1; arg < argc; ++arg) {
        // Everything after this word belongs to the child's command line, hence the break below:
        // no window description is read after it.
        if (std::strcmp(argv[arg], "--child") == 0) {
            if (arg + 1 < argc) {
                child = fork();
                if (child == 0) {
                    // Its standard input is ours: it ends when the test closes it.
                    execvp(argv[arg + 1], argv + arg + 1);
                    // Reached only when the program could not be started. _exit skips the stdio
                    // clean-up, so "window" lines still waiting in the copied output buffer are
                    // not printed a second time by the child.
                    _exit(127);
                }
                std::printf("child %d\n", static_cast<int>(child));
            }
            break;
        }
        std::string title, instance, className;
        bool pid = true, iconic = false, isAbove = false, menu = false;
        long desktop = -1;
        int x = 100, y = 100, width = 300, height = 200;
        std::string spec = argv[arg];
        std::size_t from = 0;
        // For "title=A,nopid" (13 characters) the first comma is at 7, giving "title=A" and from =
        // 8; then no comma is left, the item is "nopid" and from = 14 ends the loop. An empty item
        // matches no key and changes nothing. A value cannot hold a comma.
        while (from <= spec.size()) {
            std::size_t comma = spec.find(',', from);
            if (comma == std::string::npos) {
                comma = spec.size();
            }
            const std::string item = spec.substr(from, comma - from);
            from = comma + 1;
            const std::size_t equals = item.find('=');
            // Without an equals sign the position is npos and the key is the whole item, as for
            // "nopid". Only the first one splits, so a title may contain more of them.
            const std::string key = item.substr(0, equals);
            const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
            if (key == "title") {
                title = value;
            } else if (key == "class") {
                // "editor.Editor" splits at 6 into instance "editor" and class "Editor"; a value
                // without a dot serves as both.
                const std::size_t dot = value.find('.');
                instance = value.substr(0, dot);
                className = dot == std::string::npos ? value : value.substr(dot + 1);
            } else if (key == "nopid") {
                pid = false;
            } else if (key == "iconic") {
                iconic = true;
            } else if (key == "above") {
                isAbove = true;
            } else if (key == "menu") {
                menu = true;
            } else if (key == "desktop") {
                desktop = std::strtol(value.c_str(), nullptr, 10);
            } else if (key == "size") {
                // A number that cannot be read leaves its default: "400x300" sets both, "400" only
                // the width.
                std::sscanf(value.c_str(), "%dx%d", &width, &height);
            } else if (key == "pos") {
                std::sscanf(value.c_str(), "%d:%d", &x, &y);
            }
        }
        const xcb_window_t window = xcb_generate_id(c);
        // The values must stand in the order of their mask bits: background pixel first, then
        // override-redirect. With the latter at 1 the window manager neither frames nor places the
        // window.
        const uint32_t values[] = {screen->white_pixel, menu ? 1u : 0u};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        // All properties are set before the window is mapped, because a window manager reads them
        // when it takes on a new window; the initial state in particular counts only then. Without
        // a title neither name property exists.
        if (!title.empty()) {
            setText(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
            setText(c, window, netName, utf8, title);
        }
        if (!instance.empty()) {
            // WM_CLASS is two strings, each closed by a zero byte: "editor", 0, "Editor", 0 makes
            // 14 bytes. The zeros are pushed as characters, since appending the literal "\0" would
            // add nothing.
            std::string both = instance;
            both.push_back('\0');
            both += className;
            both.push_back('\0');
            setText(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, both);
        }
        if (pid) {
            const uint32_t own = static_cast<uint32_t>(getpid());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netPid, XCB_ATOM_CARDINAL, 32, 1, &own);
        }
        if (iconic) {
            // WM_HINTS: flags StateHint (2), initial_state IconicState (3).
            const uint32_t hints[9] = {2, 0, 3, 0, 0, 0, 0, 0, 0};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
        }
        if (isAbove) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netState, XCB_ATOM_ATOM, 32, 1, &above);
        }
        // Desktops count from 0, so 0 is a real setting and -1 stands for none given.
        if (desktop >= 0) {
            const uint32_t on = static_cast<uint32_t>(desktop);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netDesktop, XCB_ATOM_CARDINAL, 32, 1, &on);
        }
        if (menu) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netType, XCB_ATOM_ATOM, 32, 1, &popup);
        }
        xcb_map_window(c, window);
        xcb_flush(c);
        std::printf("window %d %u\n", index++, window);
    }
    // The server handles one client's requests in order, so this reply proves that all the windows
    // above have been created and their map requests handled before "ready" is printed. It does
    // not prove that the window manager has finished with them.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready %d\n", static_cast<int>(getpid()));
    // Output to a pipe is held back in a buffer, and the helper now keeps running: without the
    // flush the reader would wait for lines that never arrive.
    std::fflush(stdout);
    // Until the test closes our input; X events are read and dropped meanwhile.
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
    while (true) {
        if (poll(fds, 2, -1) < 0) {
            break;
        }
        // A closed pipe may report only POLLHUP, so both flags lead to the read, which then
        // returns 0 and ends the loop. Bytes that do arrive are thrown away.
        if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                break;
            }
        }
        // Empties the whole queue, because one read of the socket can bring several events, and
        // those already held in memory would not wake the next poll.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            std::free(event);
        }
        // A dead connection keeps its descriptor ready, so without this test the loop would spin.
        if (xcb_connection_has_error(c) != 0) {
            break;
        }
    }
    // The test keeps the initial -1 away from kill, where it would mean every process this user
    // may signal. Waiting afterwards reaps the child.
    if (child > 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    xcb_disconnect(c);
    return 0;
}
