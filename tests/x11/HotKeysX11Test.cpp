/*
 * Presses real keys on a private X server with xdotool and checks which actions come out at the
 * other end. A key travels from the server to the X11 grabber, from there to the hot key center,
 * and then into a list of performed actions or, in the end-to-end tests, to the overlay itself.
 * Delivery is asynchronous, so tests wait on the event loop before they compare. The tests share
 * one server, so a lock, layout or grab that a test changes there has to be put back before it
 * ends.
 */
#include "X11TestEnvironment.h"

#include "AppOnX11.h"

#include "CaptureProtection.h"
#include "Navigator.h"
#include "OverlayController.h"
#include "OverlayPanel.h"
#include "Preferences.h"
#include "fake/FakeDefaultsStore.h"
#include "qt/SchedulerQt.h"
#include "x11/ScreensX11.h"
#include "x11/WindowSystemX11.h"
#include "hotkeys/HotKeyCenter.h"
#include "x11/HotKeyGrabberX11.h"
#include "x11/KeyboardLayoutX11.h"
#include "x11/XcbConnection.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace mosk::test {
bool wantsCompositor() { return false; }
}  // namespace mosk::test

namespace mosk {
namespace {

// Dereferences the global session unchecked, so it must exist before a fixture is set up or built.
test::XvfbSession& hotKeysSession() { return *test::g_session; }

// Also handed unchanged to xcb_grab_key below, so these flags have to be the X modifier mask bits
// themselves.
constexpr quint32 kCtrlAlt = Shortcut::kControl | Shortcut::kAlt;
constexpr std::chrono::milliseconds kPatience(test::kPatienceMs);

// The center on the real X11 grabber of the test's private server, with fake defaults.
class HotKeysX11 : public testing::Test {
protected:
    void SetUp() override {
        // A Wayland session around the test run must not make the private X server look
        // like one.
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        // The grabber opens its own connection to the display. The assertion after it ends SetUp
        // on failure, and gtest then skips the test body, so bodies can use center without a null
        // check.
        grabber = std::make_unique<HotKeyGrabberX11>(hotKeysSession().display().c_str());
        ASSERT_TRUE(grabber->problem().isEmpty()) << grabber->problem().toStdString();
        layout = std::make_unique<KeyboardLayoutX11>(*grabber);
        center = std::make_unique<HotKeyCenter>(*grabber, defaults, layout.get(),
                                                [this](HotKeyAction action) { performed << action; });
        center->start();
    }

    // Returns once xdotool has exited, which says nothing about the action having been performed
    // yet: follow it with a wait. The assertion leaves only this helper, so the calling test goes
    // on after a failure.
    void press(const std::string& keys) {
        const auto result = hotKeysSession().run({"xdotool", "key", keys});
        ASSERT_EQ(result.exitCode, 0) << "xdotool key " << keys;
    }
    // Waits for a total since the list was last cleared, not for new entries, and returns at once
    // if it is already reached. More than count may have arrived, so callers compare the whole
    // list afterwards.
    bool waitForPerformed(qsizetype count) {
        return QTest::qWaitFor([&] { return performed.size() >= count; }, int(kPatience.count()));
    }

    // Order matters: center works on the three members above it, and members are destroyed in
    // reverse, so it goes before them.
    FakeDefaultsStore defaults;
    std::unique_ptr<HotKeyGrabberX11> grabber;
    std::unique_ptr<KeyboardLayoutX11> layout;
    std::unique_ptr<HotKeyCenter> center;
    // In order of arrival, with one entry per call, so an action performed twice shows up twice.
    QList<HotKeyAction> performed;
};

struct LockCase {
    const char* name;
    const char* lockKey;  // pressed before and after, so the lock is on only for the case
};

// gtest finds this by argument type and prints the name in failure messages instead of the raw
// bytes of the struct.
void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class HotKeysX11Locks : public HotKeysX11, public testing::WithParamInterface<LockCase> {};

// X matches a grab against the exact modifier state, and a lock that is on adds its own bit to it.
// Ctrl+Alt+Backslash with NumLock on is therefore a different combination to the server and needs
// its own grab.
TEST_P(HotKeysX11Locks, PressedShortcutPerformsItsAction) {
    const LockCase& c = GetParam();
    if (c.lockKey != nullptr)
        press(c.lockKey);
    press("ctrl+alt+backslash");
    // Kept in a variable instead of asserted here: a failed assertion would leave before the lock
    // is switched off, and the next tests would run with it on.
    const bool fired = waitForPerformed(1);
    if (c.lockKey != nullptr)
        press(c.lockKey);
    ASSERT_TRUE(fired);
    EXPECT_EQ(performed, QList<HotKeyAction>({HotKeyAction::ToggleOverlay}));
}

INSTANTIATE_TEST_SUITE_P(Cases, HotKeysX11Locks,
                         testing::Values(LockCase{"plain", nullptr}, LockCase{"num_lock_on", "Num_Lock"},
                                         LockCase{"caps_lock_on", "Caps_Lock"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotKeysX11, ACombinationAnotherClientHoldsIsAConflict) {
    center->unregisterAll();  // let the other client take Ctrl+Alt+. first
    auto other = XcbConnection::open(hotKeysSession().display().c_str());
    ASSERT_TRUE(other->isValid());
    // The checked request waits for the server's answer, so the other client surely holds the key
    // before registerAll tries it. Keycode 60 is the period key, and no error means the grab
    // succeeded.
    ASSERT_FALSE(xcbCheck(other->get(), xcb_grab_key_checked(other->get(), 1, other->root(), kCtrlAlt, 60,
                                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    center->registerAll();
    EXPECT_EQ(center->conflicts(), QList<HotKeyAction>({HotKeyAction::PrivacyCurtain}));

    // The variants that did succeed (with CapsLock, NumLock) were given back.
    auto lockError =
        xcbCheck(other->get(), xcb_grab_key_checked(other->get(), 1, other->root(), kCtrlAlt | XCB_MOD_MASK_LOCK, 60,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // A CapsLock variant left behind by the center would make the server refuse this grab with
    // error 10 (BadAccess) and major 33 (GrabKey).
    EXPECT_FALSE(lockError) << int(lockError->error_code) << " major " << int(lockError->major_code);

    other.reset();  // its grabs end with its connection
    center->registerAll();
    // Conflicts are worked out afresh by registerAll, so the earlier one must be gone now that the
    // key is free.
    EXPECT_TRUE(center->conflicts().isEmpty());
    press("ctrl+alt+period");
    ASSERT_TRUE(waitForPerformed(1));
    EXPECT_EQ(performed, QList<HotKeyAction>({HotKeyAction::PrivacyCurtain}));
}

struct KeyCodeCase {
    const char* name;
    // Wider than the 8 bits X uses for a keycode, so 256 can be stored. Cut down to 8 bits it
    // would become 0, which is AnyKey.
    quint32 keyCode;
    quint32 modifiers;
};

void PrintTo(const KeyCodeCase& c, std::ostream* out) { *out << c.name; }

class HotKeysX11KeyCodes : public HotKeysX11, public testing::WithParamInterface<KeyCodeCase> {};

// A stored keycode that is no key of the server (0 is AnyKey to the X server) is a conflict
// and takes nothing from other programs.
TEST_P(HotKeysX11KeyCodes, AKeyCodeTheServerLacksIsAConflict) {
    const KeyCodeCase& c = GetParam();
    center->setShortcut(Shortcut(c.keyCode, c.modifiers), HotKeyAction::NextTab);
    // No registerAll is needed in between: setShortcut tries the grab itself, and the conflict is
    // there when it returns.
    EXPECT_EQ(center->conflicts(), QList<HotKeyAction>({HotKeyAction::NextTab}));

    auto other = XcbConnection::open(hotKeysSession().display().c_str());
    ASSERT_TRUE(other->isValid());
    // Probes with the case's own modifiers, because an AnyKey grab under them would cover key 44
    // too and make this request fail.
    auto error = xcbCheck(other->get(), xcb_grab_key_checked(other->get(), 1, other->root(), c.modifiers, 44,
                                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_FALSE(error) << "another program cannot have key 44 any more";
}

// X keycodes run from 8 to 255, so 7 and 256 are the nearest values outside the range.
INSTANTIATE_TEST_SUITE_P(Cases, HotKeysX11KeyCodes,
                         testing::Values(KeyCodeCase{"any_key", 0, kCtrlAlt}, KeyCodeCase{"any_key_unmodified", 0, 0},
                                         KeyCodeCase{"below_first_keycode", 7, kCtrlAlt},
                                         KeyCodeCase{"beyond_last_keycode", 256, kCtrlAlt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys reach the grabber in the order they were pressed, so once a later combination has
// fired, an earlier one that stayed silent will not fire any more. (Ctrl+Alt+F1...F12 switch
// virtual terminals inside the X server and never reach a client, so letters are used.)
TEST_F(HotKeysX11, ChangedAndClearedCombinationsGoSilent) {
    center->setShortcut(Shortcut(44, kCtrlAlt), HotKeyAction::ToggleOverlay);  // Ctrl+Alt+J
    press("ctrl+alt+backslash");
    press("ctrl+alt+j");
    ASSERT_TRUE(waitForPerformed(1));
    // Had the old Backslash grab survived, the list would hold ToggleOverlay twice, since that key
    // was pressed first.
    EXPECT_EQ(performed, QList<HotKeyAction>({HotKeyAction::ToggleOverlay}));

    performed.clear();
    center->setShortcut(std::nullopt, HotKeyAction::ToggleOverlay);
    press("ctrl+alt+j");
    press("ctrl+alt+n");
    ASSERT_TRUE(waitForPerformed(1));
    EXPECT_EQ(performed, QList<HotKeyAction>({HotKeyAction::QuickNote}));
}

// A held key repeats: steps act on every repeat, toggles once per press. Real time is the
// point here: the server repeats a held key after its auto-repeat delay (set short).
TEST_F(HotKeysX11, HeldKeysRepeatOnlyForSteps) {
    // Repeats start after 100 ms and come 30 times a second, so a hold of 0.6 s gives roughly 0.5
    // × 30 = 15 of them. The limits of 2 and 3 below leave ample room for a slow machine.
    ASSERT_EQ(hotKeysSession().run({"xset", "r", "rate", "100", "30"}).exitCode, 0);
    const auto hold = [&](const std::string& key) {
        const std::string script =
            "xdotool keydown ctrl+alt+" + key + "; sleep 0.6; xdotool keyup " + key + " keyup ctrl+alt";
        ASSERT_EQ(hotKeysSession().run({"sh", "-c", script}).exitCode, 0);
    };
    // Records what the grabber reports before the center filters it: argument 0 is the identifier,
    // argument 1 tells whether it is a repeat.
    QSignalSpy activations(grabber.get(), &HotKeyGrabber::activated);
    hold("backslash");
    hold("minus");
    // Pressed last as a marker: once QuickNote is performed, the activations of both held keys
    // have been handled.
    press("ctrl+alt+n");
    ASSERT_TRUE(MOSK_WAIT_FOR(performed.contains(HotKeyAction::QuickNote)));
    int toggleRepeats = 0;
    for (const QList<QVariant>& activation : std::as_const(activations)) {
        toggleRepeats += activation.at(0).toUInt() == HotKeyAction::ToggleOverlay && activation.at(1).toBool();
    }
    // Without this check the single toggle expected below would also pass when the server sent no
    // repeats at all.
    EXPECT_GE(toggleRepeats, 2) << "the held key did not repeat";
    EXPECT_EQ(performed.count(HotKeyAction::ToggleOverlay), 1);
    EXPECT_GE(performed.count(HotKeyAction::DecreaseOpacity), 3);
}

TEST_F(HotKeysX11, PausingSilencesEveryShortcut) {
    center->setPaused(true);
    center->unregisterAll();
    QSignalSpy sentinel(grabber.get(), &HotKeyGrabber::activated);
    // Grabbed directly on the grabber, past the paused center. Its key is pressed last, so its
    // arrival shows that the two before it were silent and not just late.
    ASSERT_TRUE(grabber->grab(99, 45, kCtrlAlt));  // Ctrl+Alt+K, no action's identifier
    press("ctrl+alt+backslash");
    press("ctrl+alt+n");
    press("ctrl+alt+k");
    // wait() notices only signals emitted while it runs, so the count covers one that came
    // earlier.
    ASSERT_TRUE(sentinel.wait(int(kPatience.count())) || sentinel.count() > 0);
    EXPECT_EQ(sentinel.count(), 1);
    EXPECT_TRUE(performed.isEmpty());
    grabber->ungrab(99);

    center->setPaused(false);
    center->registerAll();
    press("ctrl+alt+n");
    ASSERT_TRUE(waitForPerformed(1));
    EXPECT_EQ(performed, QList<HotKeyAction>({HotKeyAction::QuickNote}));
}

TEST_F(HotKeysX11, LayoutChangeRenamesKeysAndGrabsAgain) {
    ASSERT_TRUE(layout->isValid());
    // Keycode 52 is a place on the keyboard, not a letter: it gives Z on the US layout and Y on
    // the German one.
    center->setShortcut(Shortcut(52, kCtrlAlt), HotKeyAction::NextTab);
    EXPECT_EQ(center->shortcutText("nextTab"), "Ctrl+Alt+Z");
    QSignalSpy renamed(center.get(), &HotKeyCenter::shortcutsChanged);
    QSignalSpy keyboardChanged(grabber.get(), &HotKeyGrabber::keyboardChanged);

    ASSERT_EQ(hotKeysSession().run({"setxkbmap", "de"}).exitCode, 0);
    const bool followed =
        QTest::qWaitFor([&] { return center->shortcutText("nextTab") == "Ctrl+Alt+Y" && keyboardChanged.count() > 0; },
                        int(kPatience.count()));
    // Not fatal, so that a failure still reaches the switch back to the US layout.
    EXPECT_TRUE(followed) << center->shortcutText("nextTab").toStdString();
    EXPECT_GE(renamed.count(), 1);
    press("ctrl+alt+n");  // N is in the same place on both layouts
    EXPECT_TRUE(waitForPerformed(1));

    ASSERT_EQ(hotKeysSession().run({"setxkbmap", "us"}).exitCode, 0);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return center->shortcutText("nextTab") == "Ctrl+Alt+Z"; }, int(kPatience.count())));
}

// The program's own overlay driven by its default shortcuts, end to end.
class OverlayShortcutsX11 : public testing::Test, protected test::AppOnX11 {
protected:
    OverlayShortcutsX11() : AppOnX11({.screens = {}, .hotKeyGrabber = grabberOnHotKeysSession(), .scheduler = {}}) {}

    // Static because it runs while the base class's argument is built, before this object exists.
    // The variables are cleared first so that they are gone when the grabber is constructed.
    static std::unique_ptr<HotKeyGrabber> grabberOnHotKeysSession() {
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("XDG_SESSION_TYPE");
        return std::make_unique<HotKeyGrabberX11>(hotKeysSession().display().c_str());
    }

    void SetUp() override {
        ASSERT_TRUE(isOnX11);
        center = &hotKeys;
        center->start();
    }
    void press(const std::string& keys) {
        ASSERT_EQ(hotKeysSession().run({"xdotool", "key", keys}).exitCode, 0) << keys;
    }

    // Points at the base's own hotKeys and owns nothing. It is null until SetUp.
    HotKeyCenter* center = nullptr;
};

TEST_F(OverlayShortcutsX11, CtrlAltBackslashShowsAndHidesTheOverlay) {
    press("ctrl+alt+backslash");
    ASSERT_TRUE(MOSK_WAIT_FOR(controller.isVisible()));
    press("Num_Lock");
    press("ctrl+alt+backslash");
    // Stored so that NumLock is turned off again before the result is checked.
    const bool hidden = test::waitUntil([&] { return !controller.isVisible(); });
    press("Num_Lock");
    EXPECT_TRUE(hidden) << "with NumLock on";
}

TEST_F(OverlayShortcutsX11, OpacityAndCornerShortcutsActOnTheOverlay) {
    press("ctrl+alt+minus");
    ASSERT_TRUE(MOSK_WAIT_FOR(controller.isVisible())) << "a step shows the overlay first";
    EXPECT_DOUBLE_EQ(preferences.opacity(), 0.8);
    press("ctrl+alt+equal");
    // The step is 0.1, from 0.8 back to 0.9. Waiting for the midpoint avoids an exact
    // floating-point comparison inside the loop.
    ASSERT_TRUE(MOSK_WAIT_FOR(preferences.opacity() > 0.85));
    EXPECT_DOUBLE_EQ(preferences.opacity(), 0.9);

    center->setShortcut(Shortcut(44, kCtrlAlt), HotKeyAction::MoveToTopLeft);      // Ctrl+Alt+J
    center->setShortcut(Shortcut(45, kCtrlAlt), HotKeyAction::MoveToBottomRight);  // Ctrl+Alt+K
    // The far corner comes first, so the later check near the origin can pass only if the panel
    // really moved back.
    press("ctrl+alt+k");
    ASSERT_TRUE(MOSK_WAIT_FOR(controller.panel()->geometry().bottom() > 700));
    press("ctrl+alt+j");
    EXPECT_TRUE(test::waitUntil([&] {
        const QRect frame = controller.panel()->geometry();
        return frame.x() < 100 && frame.y() < 100;
    })) << controller.panel()->geometry().x()
        << "," << controller.panel()->geometry().y();
}

TEST(HotKeyGrabberX11Problem, NoDisplayIsAProblem) {
    HotKeyGrabberX11 grabber(":999999");
    EXPECT_FALSE(grabber.problem().isEmpty());
    // With no connection a grab has to report failure by returning false.
    EXPECT_FALSE(grabber.grab(1, 51, kCtrlAlt));
}

}  // namespace
}  // namespace mosk
