#include "XvfbSession.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace mosk::test {

namespace {

using Clock = std::chrono::steady_clock;

// The environment for a child: ours with DISPLAY (and, for helpers, HOME/XDG and, when we run
// a private session bus, its address) replaced.
std::vector<std::string> childEnvironment(const std::string& display, const std::string& scratch,
                                          const std::string& bus = {}) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        auto startsWith = [&](std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; };
        if (startsWith("DISPLAY=") || startsWith("HOME=") || startsWith("XDG_CONFIG_HOME=") ||
            startsWith("XDG_CACHE_HOME=") || startsWith("XDG_DATA_HOME=") ||
            (!bus.empty() && startsWith("DBUS_SESSION_BUS_ADDRESS="))) {
            continue;
        }
        result.emplace_back(text);
    }
    if (!display.empty()) {
        result.push_back("DISPLAY=" + display);
    }
    if (!scratch.empty()) {
        result.push_back("HOME=" + scratch);
        result.push_back("XDG_CONFIG_HOME=" + scratch + "/config");
        result.push_back("XDG_CACHE_HOME=" + scratch + "/cache");
        result.push_back("XDG_DATA_HOME=" + scratch + "/data");
    }
    if (!bus.empty()) {
        result.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
        // No accessibility bus beside it.
        result.push_back("NO_AT_BRIDGE=1");
    }
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& text : strings) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

// Forks and execs `argv`; `stdoutFd` (or /dev/null) becomes its standard output and
// `keepFd` stays open across exec. Returns the pid or -1.
int startChild(std::vector<std::string> argv, std::vector<std::string> environment, int stdoutFd, int keepFd = -1) {
    auto arguments = pointers(argv);
    auto variables = pointers(environment);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    // Child: only async-signal-safe calls from here on.
    // A test program killed by a timeout never runs its destructors: the server and its
    // helpers must not outlive it on a shared machine.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) {
        _exit(127);
    }
    const int devNull = ::open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(stdoutFd >= 0 ? stdoutFd : devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd) {
            close(fd);
        }
    }
    execvpe(arguments[0], arguments.data(), variables.data());
    _exit(127);
}

bool waitForExit(int pid, std::chrono::milliseconds timeout, int* status) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        const pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void stopChild(int pid) {
    int status = 0;
    kill(pid, SIGTERM);
    if (!waitForExit(pid, std::chrono::seconds(3), &status)) {
        kill(pid, SIGKILL);
        waitForExit(pid, std::chrono::seconds(3), &status);
    }
}

// Polls `ready` on a fresh connection to `display` until it is true or time runs out.
template <typename Predicate>
bool waitOnServer(const std::string& display, std::chrono::milliseconds timeout, Predicate ready) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        bool done = false;
        if (xcb_connection_has_error(connection) == 0) {
            xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
            done = ready(connection, screen);
        }
        xcb_disconnect(connection);
        if (done) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Whether the root holds at least `count` 32-bit values of `type` under `name`.
bool rootHas(xcb_connection_t* connection, xcb_screen_t* screen, const char* name, xcb_atom_t type, uint32_t count) {
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, internAtom(connection, name), type, 0, count),
        nullptr);
    const bool found = reply != nullptr && xcb_get_property_value_length(reply) == static_cast<int>(count * 4);
    std::free(reply);
    return found;
}

bool hasWindowManager(xcb_connection_t* connection, xcb_screen_t* screen) {
    return rootHas(connection, screen, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, 1);
}

// The desktop's work area (the screen less the panels' struts) is on the root.
bool hasWorkArea(xcb_connection_t* connection, xcb_screen_t* screen) {
    return rootHas(connection, screen, "_NET_WORKAREA", XCB_ATOM_CARDINAL, 4);
}

bool hasCompositor(xcb_connection_t* connection, xcb_screen_t*) {
    const xcb_atom_t selection = internAtom(connection, "_NET_WM_CM_S0");
    auto* reply = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool found = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return found;
}

// openbox announces itself (_NET_SUPPORTING_WM_CHECK) before it handles map requests, and drops
// one that arrives in between: a test's first window could then stay unmapped. A probe window is
// mapped (asked again every half second) until the window manager has mapped it.
bool windowManagerMapsWindows(const std::string& display, std::chrono::milliseconds timeout) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    bool mapped = false;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_window_t probe = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const auto deadline = Clock::now() + timeout;
        auto nextRequest = Clock::now();
        while (!mapped && Clock::now() < deadline) {
            if (Clock::now() >= nextRequest) {
                xcb_map_window(connection, probe);
                nextRequest = Clock::now() + std::chrono::milliseconds(500);
            }
            auto* reply =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, probe), nullptr);
            mapped = reply != nullptr && reply->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(reply);
            if (!mapped) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        xcb_destroy_window(connection, probe);
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
    return mapped;
}

}  // namespace

std::optional<XvfbSession::WindowManager> XvfbSession::windowManagerNamed(std::string_view name) {
    for (WindowManager candidate :
         {WindowManager::Openbox, WindowManager::Icewm, WindowManager::Fluxbox, WindowManager::Xfwm4}) {
        if (name == nameOf(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

const char* XvfbSession::nameOf(WindowManager windowManager) {
    switch (windowManager) {
    case WindowManager::Openbox:
        return "openbox";
    case WindowManager::Icewm:
        return "icewm";
    case WindowManager::Fluxbox:
        return "fluxbox";
    case WindowManager::Xfwm4:
        return "xfwm4";
    }
    return "";
}

XvfbSession::XvfbSession(Options options) {
    char pattern[] = "/tmp/mosk-xvfb-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        m_error = "cannot create a scratch folder";
        return;
    }
    m_scratch = pattern;

    int fds[2];
    if (pipe(fds) != 0) {
        m_error = "pipe failed";
        return;
    }
    std::vector<std::string> argv = {
        "Xvfb",       "-displayfd", std::to_string(fds[1]),
        "-screen",    "0",          std::to_string(options.width) + "x" + std::to_string(options.height) + "x24",
        "-nolisten",  "tcp",        "-noreset",
        "+extension", "COMPOSITE",  "+extension",
        "RANDR"};
    argv.insert(argv.end(), options.serverArguments.begin(), options.serverArguments.end());
    const int server = startChild(argv, childEnvironment("", m_scratch), -1, fds[1]);
    close(fds[1]);
    if (server < 0) {
        close(fds[0]);
        m_error = "cannot start Xvfb";
        return;
    }
    m_children.push_back(server);

    // Xvfb writes the display number it chose, then a newline, once it accepts clients.
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd descriptor{fds[0], POLLIN, 0};
        if (poll(&descriptor, 1, 100) > 0) {
            char buffer[32];
            const ssize_t count = read(fds[0], buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            number.append(buffer, static_cast<std::size_t>(count));
        }
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        m_error = "Xvfb did not report a display";
        return;
    }
    m_display = ":" + number.substr(0, number.find('\n'));

    if (options.windowManager) {
        switch (options.which) {
        case WindowManager::Openbox:
            spawn({"openbox", "--sm-disable"});
            break;
        case WindowManager::Icewm:
            spawn({"icewm"});
            break;
        case WindowManager::Fluxbox: {
            // fluxbox writes its default configuration into the private home on first start.
            // Its style would set a wallpaper through fbsetbg, which fails on a bare server
            // and opens an xmessage window saying so, at a moment of its own: a stray window
            // that takes the focus and joins Alt+Tab. The overlay file keeps the root as is.
            std::filesystem::create_directories(m_scratch + "/.fluxbox");
            std::ofstream(m_scratch + "/.fluxbox/overlay") << "background: none\n";
            spawn({"fluxbox"});
            break;
        }
        case WindowManager::Xfwm4:
            // xfwm4 reads its settings from xfconfd, which the bus starts on demand and which
            // ends with the bus. The user's own session bus is never used.
            if (!startPrivateBus()) {
                return;
            }
            spawn({"xfwm4", "--compositor=off"});
            break;
        }
        if (!waitOnServer(m_display, std::chrono::seconds(20), hasWindowManager)) {
            m_error = std::string(nameOf(options.which)) + " did not start";
            return;
        }
        if (!windowManagerMapsWindows(m_display, std::chrono::seconds(20))) {
            m_error = std::string(nameOf(options.which)) + " never mapped a window";
            return;
        }
        // icewm announces itself before it sets the work area; a test that starts in between
        // places the panel over the taskbar it is about to reserve, and icewm then moves it.
        if (!waitOnServer(m_display, std::chrono::seconds(20), hasWorkArea)) {
            m_error = std::string(nameOf(options.which)) + " set no work area";
            return;
        }
    }
    if (options.compositor) {
        spawn({"picom", "--backend", "xrender", "--config", "/dev/null", "--no-fading-openclose"});
        if (!waitOnServer(m_display, std::chrono::seconds(20), hasCompositor)) {
            m_error = "picom did not start";
            return;
        }
    }
}

XvfbSession::~XvfbSession() {
    // Newest first, so the server goes last.
    for (auto pid = m_children.rbegin(); pid != m_children.rend(); ++pid) {
        stopChild(*pid);
    }
    if (!m_scratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_scratch, ignored);
    }
}

void XvfbSession::makeDefault() const { setenv("DISPLAY", m_display.c_str(), 1); }

XvfbSession::Result XvfbSession::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
    Result result;
    int fds[2];
    if (pipe(fds) != 0) {
        return result;
    }
    const int pid = startChild(argv, childEnvironment(m_display, ""), fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return result;
    }
    const auto deadline = Clock::now() + timeout;
    bool timedOut = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd descriptor{fds[0], POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(std::min<long>(left.count(), 100))) > 0) {
            char buffer[4096];
            const ssize_t count = read(fds[0], buffer, sizeof buffer);
            if (count <= 0) {
                break;
            }
            result.output.append(buffer, static_cast<std::size_t>(count));
        }
    }
    close(fds[0]);
    int status = 0;
    if (timedOut) {
        kill(pid, SIGKILL);
    }
    waitForExit(pid, std::chrono::seconds(5), &status);
    if (!timedOut && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    while (!result.output.empty() && result.output.back() == '\n') {
        result.output.pop_back();
    }
    return result;
}

bool XvfbSession::startPrivateBus() {
    const std::string socket = m_scratch + "/bus";
    if (spawn({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + socket}) < 0) {
        m_error = "cannot start dbus-daemon";
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    std::error_code ignored;
    while (!std::filesystem::exists(socket, ignored)) {
        if (Clock::now() >= deadline) {
            m_error = "dbus-daemon did not listen";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_bus = "unix:path=" + socket;
    return true;
}

int XvfbSession::spawn(const std::vector<std::string>& argv) {
    if (m_display.empty()) {
        return -1;
    }
    std::filesystem::create_directories(m_scratch + "/config");
    const int pid = startChild(argv, childEnvironment(m_display, m_scratch, m_bus), -1);
    if (pid > 0) {
        m_children.push_back(pid);
    }
    return pid;
}

}  // namespace mosk::test
