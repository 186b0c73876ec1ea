/*
 * Drives Control Mode and the shortcut recording through the fully wired services and checks what
 * each does to the other parts. A test enters the mode with its global action, sends plain keys to
 * the overlay's panel, and reads the outcome from the toast, the teleprompter, the screen context
 * or the fake window system. Tests about grabbed shortcuts start the hot-key center first, so that
 * the fake grabber has something to hold or release.
 */
#include "AppOnFakes.h"
#include "ControlMode.h"
#include "ScreenContext.h"
#include "ShortcutRecording.h"
#include "Teleprompter.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using A = HotKeyAction;

// Control Mode and the shortcut recording as the composition root connects them, on fakes.
class ControlModeInApp : public testing::Test, protected test::AppOnFakes {
protected:
    ControlModeInApp() {
        screens.setScreens({{QStringLiteral("Display"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
        screens.setPointerPosition({800, 500});
        screens.setReduceMotion(true);
    }

    void press(int key) {
        // Sent straight to the panel and handled before the call returns, so a test can check the
        // effect on the next line.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(controller.panel(), &event);
    }
    QString toastText() const { return controller.toast() ? controller.toast()->text : QString(); }

    // Binding this here is sound because the base class, and with it `services`, is constructed
    // before the members.
    ControlMode& mode = services.controlMode();
};

TEST_F(ControlModeInApp, ItsShortcutEntersAndLeaves) {
    services.perform(A::ControlMode);
    EXPECT_TRUE(mode.isActive());
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(windowSystem.holdsKeyboard(controller.panel()));
    services.perform(A::ControlMode);
    EXPECT_FALSE(mode.isActive());
    EXPECT_FALSE(windowSystem.holdsKeyboard(controller.panel()));
}

TEST_F(ControlModeInApp, KeysReachTheirFeatures) {
    services.perform(A::ControlMode);
    press(Qt::Key_E);
    // No note is open in this fixture, so the key can only answer with the hint.
    EXPECT_EQ(toastText(), QStringLiteral("Open a note first"));

    const int speed = services.teleprompter().speed();
    press(Qt::Key_Period);
    EXPECT_EQ(services.teleprompter().speed(), speed + 1);
    EXPECT_EQ(toastText(), QStringLiteral("Speed %1").arg(speed + 1));
    // Comma undoes the one step that period added, back to the speed read at the start.
    press(Qt::Key_Comma);
    EXPECT_EQ(services.teleprompter().speed(), speed);

    // This key leaves the mode as well as starting the capture, so both are checked.
    press(Qt::Key_X);
    EXPECT_FALSE(mode.isActive());
    EXPECT_TRUE(services.screenContext().isCapturing());
}

TEST_F(ControlModeInApp, StartingARecordingEndsControlMode) {
    // Without this the grabber could be empty from the beginning, and the check for released grabs
    // below would prove nothing.
    hotKeys.start();
    services.perform(A::ControlMode);
    services.shortcutRecording().start(A::NextTab);
    EXPECT_FALSE(mode.isActive());
    EXPECT_TRUE(services.shortcutRecording().action());
    EXPECT_TRUE(hotKeyGrabber.grabs().isEmpty());

    // Leaving the shortcuts page ends the recording.
    navigator.show(Navigator::Screen{Navigator::Screen::Kind::Share});
    EXPECT_FALSE(services.shortcutRecording().action());
    EXPECT_FALSE(hotKeyGrabber.grabs().isEmpty());
}

TEST_F(ControlModeInApp, EveryActionWithAShortcutTakesItsKeys) {
    hotKeys.start();
    EXPECT_TRUE(hotKeys.unavailableNames().isEmpty());
    EXPECT_TRUE(hotKeyGrabber.grabs().contains(A::PrivacyCurtain));
    EXPECT_TRUE(hotKeyGrabber.grabs().contains(A::ControlMode));
    EXPECT_TRUE(hotKeys.conflicts().isEmpty());
}

}  // namespace
}  // namespace mosk
