#pragma once

#include "XvfbSession.h"
#include "x11/XcbConnection.h"

#include <QCoreApplication>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mosk::test {

// The test program's private X server and the window manager on it (set by the test main).
extern XvfbSession* g_session;
extern XvfbSession::WindowManager g_windowManager;
// Whether this test program runs picom as well (defined by each program).
bool wantsCompositor();
// What a test program does before the application object is made (set by a static
// initializer of the program; none by default), as the program's main does.
extern void (*g_beforeApplication)();

// How long a wait for an effect of the window manager, the compositor or another process
// may take by default. Waits end as soon as the effect is there; the deadline only has to
// hold on a machine that is busy with other work (several X servers, builds).
constexpr int kPatienceMs = 15000;

// Deadlines of the waits, multiplied by MOSK_TEST_DEADLINE_SCALE (a whole number, at least 1)
// on machines that run the tests slowly (sanitizers, a loaded build host).
inline int scaledMs(int timeoutMs) {
    bool ok = false;
    const int scale = qEnvironmentVariableIntValue("MOSK_TEST_DEADLINE_SCALE", &ok);
    return ok && scale > 1 ? timeoutMs * scale : timeoutMs;
}

// Processes Qt events until `condition` holds or the (scaled) `timeoutMs` passes; returns the
// condition. Window managers and compositors act asynchronously: wait for their effect.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kPatienceMs) {
    QDeadlineTimer deadline(scaledMs(timeoutMs));
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// waitUntil() for assertions: a failure says what was waited for and how long.
inline testing::AssertionResult waitFor(const char* what, const std::function<bool()>& condition,
                                        int timeoutMs = kPatienceMs) {
    if (waitUntil(condition, timeoutMs)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "waited " << scaledMs(timeoutMs) << " ms for: " << what;
}

// A normal top-level window of another client (its own connection), which records the
// button and key presses it receives.
class OtherClientWindow {
public:
    OtherClientWindow(int x, int y, int width, int height, const char* title);
    ~OtherClientWindow();
    xcb_window_t id() const { return m_window; }
    XcbConnection& connection() { return *m_connection; }
    // Drains this client's events; counts the button (key) presses among them.
    int buttonPresses();
    int keyPresses();

private:
    void drain();

    std::unique_ptr<XcbConnection> m_connection;
    xcb_window_t m_window = 0;
    int m_presses = 0;
    int m_keyPresses = 0;
};

// Root window properties read from a separate connection.
xcb_window_t activeWindow(XcbConnection& connection);
// The top-level windows as the server stacks them, bottom first: a managed client is there as
// its window manager's frame (the window lists of EWMH are not kept alike: xfwm4 leaves some
// clients out of _NET_CLIENT_LIST_STACKING, fluxbox lists them in the order they came).
std::vector<xcb_window_t> topLevelStacking(XcbConnection& connection);
// The top-level window holding `window` (its frame when managed; itself when at the root).
xcb_window_t topLevelOf(XcbConnection& connection, xcb_window_t window);
// Whether a window manager has taken `window` up: in a frame of its own and in the normal state.
bool isManaged(XcbConnection& connection, xcb_window_t window);
// A mapped window of `connection` whose background the server paints in one colour. It
// bypasses the window manager, so that it is its own top-level window with no frame.
xcb_window_t makeColouredWindow(XcbConnection& connection, QRect rect, QRgb colour);
std::vector<std::string> windowStates(XcbConnection& connection, xcb_window_t window);
uint32_t windowDesktop(XcbConnection& connection, xcb_window_t window);
// Whether the window manager keeps `window` over normal windows: the EWMH above state, or the
// older layer hint at "on top" or higher, which icewm reports instead of the above state for a
// window it keeps above its docks.
bool isKeptAbove(XcbConnection& connection, xcb_window_t window);

// Where `window`'s top-left corner is on the root window now, as the server has it (a window
// manager's move reaches the client only later).
QPoint rootPosition(XcbConnection& connection, xcb_window_t window);
// The window's bounding shape, in window pixels; none when the window is not shaped.
std::optional<QRegion> boundingShape(XcbConnection& connection, xcb_window_t window);

}  // namespace mosk::test

// Waits for a condition (an expression) and names it when the wait runs out:
// EXPECT_TRUE(MOSK_WAIT_FOR(controller.isVisible()));
#define MOSK_WAIT_FOR(...) ::mosk::test::waitFor(#__VA_ARGS__, [&] { return __VA_ARGS__; })
#define MOSK_WAIT_FOR_MS(timeoutMs, ...)                                                                               \
    ::mosk::test::waitFor(                                                                                             \
        #__VA_ARGS__, [&] { return __VA_ARGS__; }, timeoutMs)
