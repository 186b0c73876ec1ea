#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "ControlMode.h"
#include "OverlayGeometry.h"
#include "PrivacyCurtain.h"
#include "ShortcutRecording.h"
#include "x11/HotKeyGrabberX11.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

using test::OtherClientWindow;
using test::waitUntil;

constexpr quint32 kCtrlAlt = Shortcut::kControl | Shortcut::kAlt;

// The program's root on the private X server under openbox, with its global shortcuts, while
// another program's window has the keyboard.
class ControlModeX11 : public testing::Test, protected test::AppOnX11 {
protected:
    ControlModeX11() : AppOnX11({.screens = {}, .hotKeyGrabber = grabber(), .scheduler = {}}) {}

    static std::unique_ptr<HotKeyGrabber> grabber() {
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        return std::make_unique<HotKeyGrabberX11>(test::g_session->display().c_str());
    }

    void SetUp() override {
        ASSERT_TRUE(isOnX11);
        ASSERT_TRUE(observer->isValid());
        hotKeys.start();
        ASSERT_TRUE(hotKeys.conflicts().isEmpty());
        activate(other.id());
    }

    xcb_window_t panelId() const { return static_cast<xcb_window_t>(controller.panel()->winId()); }
    xcb_window_t active() { return test::activeWindow(*observer); }
    QRect frame() const { return controller.panel()->geometry(); }

    void press(const std::string& keys) {
        ASSERT_EQ(test::g_session->run({"xdotool", "key", keys}).exitCode, 0) << keys;
    }

    // Asks the window manager to activate `window` until it reports it active (openbox drops
    // a request that arrives while it is still managing the window).
    void activate(xcb_window_t window) {
        bool isActive = false;
        for (int attempt = 0; attempt < 30 && !isActive; ++attempt) {
            test::g_session->run({"xdotool", "windowactivate", std::to_string(window)});
            isActive = waitUntil([&] { return active() == window; }, 500);
        }
        ASSERT_TRUE(isActive) << "the window manager never activated " << window;
    }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
    OtherClientWindow other{100, 100, 500, 400, "other"};
    ControlMode& mode = services.controlMode();
};

TEST_F(ControlModeX11, ItsShortcutFromAnotherWindowDrivesTheOverlayUntilEscape) {
    press("ctrl+alt+slash");
    ASSERT_TRUE(MOSK_WAIT_FOR(mode.isActive() && controller.isKey()));
    EXPECT_TRUE(MOSK_WAIT_FOR(active() == panelId()));

    const auto screen = geometry::screenOf(screens->screens(), QRectF(frame()));
    ASSERT_TRUE(screen.has_value());
    const auto place = [&](int column, int row) {
        return geometry::snapped(QRectF(frame()).size(), column, row, screen->visibleFrame).toRect().topLeft();
    };
    const QPoint centre = place(1, 1);
    press("5");
    EXPECT_TRUE(MOSK_WAIT_FOR(frame().topLeft() == centre)) << frame().x() << "," << frame().y();

    press("Right");
    EXPECT_TRUE(MOSK_WAIT_FOR(frame().x() == centre.x() + 20)) << frame().x() << " from " << centre.x();
    press("shift+Down");
    EXPECT_TRUE(MOSK_WAIT_FOR(frame().y() == centre.y() + 120)) << frame().y() << " from " << centre.y();

    const QPoint topLeft = place(0, 0);
    press("1");
    EXPECT_TRUE(MOSK_WAIT_FOR(frame().topLeft() == topLeft)) << frame().x() << "," << frame().y();
    EXPECT_TRUE(mode.isActive());

    press("Escape");
    EXPECT_TRUE(MOSK_WAIT_FOR(!mode.isActive()));
    EXPECT_TRUE(MOSK_WAIT_FOR(active() == other.id())) << "the keyboard did not go back";
    EXPECT_TRUE(controller.isVisible());
}

TEST_F(ControlModeX11, ARecordedCombinationFiresGloballyAndTheOldOneGoesSilent) {
    ShortcutRecording& recording = services.shortcutRecording();
    recording.start(HotKeyAction::ToggleOverlay);
    ASSERT_TRUE(MOSK_WAIT_FOR(controller.isKey() && active() == panelId()));

    press("ctrl+alt+j");
    ASSERT_TRUE(MOSK_WAIT_FOR(!recording.action()));
    EXPECT_EQ(hotKeys.shortcut(HotKeyAction::ToggleOverlay), Shortcut(44, kCtrlAlt));
    EXPECT_FALSE(recording.note());
    EXPECT_TRUE(MOSK_WAIT_FOR(active() == other.id())) << "the keyboard did not go back";
    ASSERT_TRUE(controller.isVisible());

    // Keys reach the grabber in the order they were pressed: once the new combination has
    // hidden the overlay, the old one has had its chance.
    QSignalSpy visibility(&controller, &OverlayController::isVisibleChanged);
    press("ctrl+alt+backslash");
    press("ctrl+alt+j");
    ASSERT_TRUE(MOSK_WAIT_FOR(!controller.isVisible()));
    EXPECT_EQ(visibility.count(), 1) << "the old combination still fires";
}

// The curtain's shortcut is held by the program and reaches it from another window and from
// Control Mode, which stays on.
TEST_F(ControlModeX11, TheCurtainsShortcutTogglesItFromAnotherWindowAndInControlMode) {
    EXPECT_TRUE(xcbCheck(observer->get(), xcb_grab_key_checked(observer->get(), 1, observer->root(), kCtrlAlt, 60,
                                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)))
        << "Ctrl+Alt+period is free for others";
    press("ctrl+alt+period");
    ASSERT_TRUE(MOSK_WAIT_FOR(services.curtain().isUp()));
    EXPECT_FALSE(controller.isVisible());
    press("ctrl+alt+slash");
    ASSERT_TRUE(MOSK_WAIT_FOR(mode.isActive()));
    press("ctrl+alt+period");
    ASSERT_TRUE(MOSK_WAIT_FOR(!services.curtain().isUp()));
    EXPECT_TRUE(mode.isActive());
    // Up again over the other window under the pointer: the mode stays on.
    test::g_session->run({"xdotool", "mousemove", "300", "300"});
    press("ctrl+alt+period");
    EXPECT_TRUE(MOSK_WAIT_FOR(services.curtain().isUp()));
    EXPECT_FALSE(waitUntil([&] { return !mode.isActive(); }, 1000)) << "the curtain ended Control Mode";
}

}  // namespace
}  // namespace mosk
