/*
 * Records a global shortcut on the settings page and uses it from another program's window. The
 * test opens the page in the overlay panel, starts the recorder, and sends real key presses
 * through the X server with xdotool. It then checks the stored shortcut, that another client is
 * refused the same grab, and that the keys raise and lower the curtain while a foreign window is
 * active. Key presses go to whichever window has the keyboard, so each step waits for the right
 * one to be active first.
 */
#include "X11TestEnvironment.h"

#include "AppOnX11.h"
#include "PrivacyCurtain.h"
#include "ShortcutRecording.h"
#include "x11/HotKeyGrabberX11.h"

#include <QQuickItem>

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

// Serves both as the expected value of the recorded modifiers and as the modifier mask of the raw
// X grab, so the program's flags must have the same bits as X's.
constexpr quint32 kCtrlAlt = Shortcut::kControl | Shortcut::kAlt;

// Searches depth first: a child and all below it come before the next sibling. The root's own name
// is not compared, and a null root finds nothing.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root == nullptr) {
        return nullptr;
    }
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The program with its overlay and global shortcuts on the private X server under openbox,
// the Shortcuts settings page on screen, another program's window beside it.
class SettingsShortcutsX11 : public testing::Test, protected test::AppOnX11 {
protected:
    SettingsShortcutsX11()
        : AppOnX11({.screens = {}, .hotKeyGrabber = grabber(), .scheduler = {}}, {AppServices::kRootView}) {}

    // Static because it runs while the base class's arguments are being built, before this
    // object's members exist.
    static std::unique_ptr<HotKeyGrabber> grabber() {
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        return std::make_unique<HotKeyGrabberX11>(test::g_session->display().c_str());
    }

    void SetUp() override {
        ASSERT_TRUE(isOnX11);
        ASSERT_TRUE(observer->isValid());
        hotKeys.start();
    }

    xcb_window_t active() { return test::activeWindow(*observer); }
    xcb_window_t panelId() const { return static_cast<xcb_window_t>(controller.panel()->winId()); }
    void press(const std::string& keys) {
        ASSERT_EQ(test::g_session->run({"xdotool", "key", keys}).exitCode, 0) << keys;
    }
    void activate(xcb_window_t window) {
        bool isActive = false;
        // Up to 30 requests, each given 500 ms to take effect, so about 15 seconds before the test
        // fails.
        for (int attempt = 0; attempt < 30 && !isActive; ++attempt) {
            test::g_session->run({"xdotool", "windowactivate", std::to_string(window)});
            isActive = waitUntil([&] { return active() == window; }, 500);
        }
        ASSERT_TRUE(isActive) << "the window manager never activated " << window;
    }

    std::unique_ptr<XcbConnection> observer = XcbConnection::open(test::g_session->display().c_str());
    OtherClientWindow other{100, 100, 500, 400, "other"};
};

TEST_F(SettingsShortcutsX11, ARecordedCurtainShortcutIsGrabbedAtOnceAndWorksFromAnotherApp) {
    controller.show();
    navigator.show(Navigator::Screen::settingsPage(Navigator::SettingsPage::Shortcuts));
    QQuickItem* row = nullptr;
    // The assignment sits inside the condition, so the row is looked up anew at each try until the
    // page has created it.
    ASSERT_TRUE(MOSK_WAIT_FOR(
        (row = findItem(controller.panel()->rootObject(), QStringLiteral("shortcutRow-privacyCurtain"))) != nullptr));
    QQuickItem* button = findItem(row, QStringLiteral("recorderButton"));
    ASSERT_NE(button, nullptr);
    // The recorder's button, as a click on it does.
    QMetaObject::invokeMethod(button->parentItem(), "toggle");
    ShortcutRecording& recording = services.shortcutRecording();
    ASSERT_EQ(recording.action(), HotKeyAction::PrivacyCurtain);
    // The combination can only be recorded once the panel has the keyboard; sent earlier, it would
    // go to another window.
    ASSERT_TRUE(MOSK_WAIT_FOR(controller.isKey() && active() == panelId()));

    press("ctrl+alt+p");
    ASSERT_TRUE(MOSK_WAIT_FOR(!recording.action()));
    const auto recorded = hotKeys.shortcut(HotKeyAction::PrivacyCurtain);
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(recorded->modifierFlags, kCtrlAlt);
    EXPECT_FALSE(hotKeys.conflicts().contains(HotKeyAction::PrivacyCurtain));

    // Grabbed: another client cannot take the combination, and it reaches the program from
    // another program's window.
    EXPECT_TRUE(xcbCheck(observer->get(), xcb_grab_key_checked(observer->get(), 1, observer->root(), kCtrlAlt,
                                                                static_cast<xcb_keycode_t>(recorded->keyCode),
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)))
        << "another client could take Ctrl+Alt+P";
    // With the foreign window active, an ungrabbed combination would be delivered there and the
    // curtain would stay down.
    activate(other.id());
    press("ctrl+alt+p");
    ASSERT_TRUE(MOSK_WAIT_FOR(services.curtain().isUp()));
    press("ctrl+alt+p");
    EXPECT_TRUE(MOSK_WAIT_FOR(!services.curtain().isUp()));
}

}  // namespace
}  // namespace mosk
