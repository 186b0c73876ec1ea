#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mosk::test {

// A private X server for one test program: Xvfb on a free display chosen by the server
// itself (-displayfd), optionally with a window manager (stacking, focus, EWMH) and picom
// (compositing: window opacity, fades). Everything it starts it stops in the destructor,
// and only that.
class XvfbSession {
public:
    // The window managers the window tests run under; each starts with its own defaults from
    // a private, empty home. xfwm4 runs with its compositor off and reads its settings over a
    // private D-Bus session bus started (and stopped) with it.
    enum class WindowManager { Openbox, Icewm, Fluxbox, Xfwm4 };
    // "openbox", "icewm", "fluxbox", "xfwm4"; none for any other name.
    static std::optional<WindowManager> windowManagerNamed(std::string_view name);
    static const char* nameOf(WindowManager windowManager);

    struct Options {
        bool windowManager = false;  // start `which`
        WindowManager which = WindowManager::Openbox;
        bool compositor = false;  // picom (needs windowManager for most uses)
        int width = 1600;
        int height = 1000;
        // Extra Xvfb arguments, e.g. {"+xinerama", "-screen", "1", "1280x800x24"}.
        std::vector<std::string> serverArguments;
    };

    struct Result {
        int exitCode = -1;
        std::string output;  // standard output, trailing newline removed
    };

    explicit XvfbSession(Options options);
    XvfbSession() : XvfbSession(Options{}) {}
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool isRunning() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    // ":N"
    const std::string& display() const { return m_display; }

    // Sets DISPLAY in this process (do it before creating a QGuiApplication on xcb).
    void makeDefault() const;

    // Runs `argv` (e.g. {"xdotool", "key", "ctrl+alt+backslash"}) with DISPLAY set to this
    // server; returns its exit code and standard output. Killed after `timeout`.
    Result run(const std::vector<std::string>& argv,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Starts `argv` in the background with DISPLAY set; it is stopped with the session.
    // Returns its pid, or -1.
    int spawn(const std::vector<std::string>& argv);

private:
    // Starts dbus-daemon on a socket in the scratch folder; the helpers spawned afterwards use it.
    bool startPrivateBus();

    std::string m_display;
    std::string m_error;
    std::string m_scratch;        // private HOME/XDG for the helpers we start
    std::string m_bus;            // address of our private session bus, when one runs
    std::vector<int> m_children;  // pids we started, newest last
};

}  // namespace mosk::test
