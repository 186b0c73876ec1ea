#include "ShortcutRecording.h"

#include "../shell/ShellFixture.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>

namespace mosk {
namespace {

using namespace std::chrono_literals;
using Verdict = ShortcutRules::Verdict;

// X11 keycodes and masks of the presses below.
constexpr quint32 kShift = 0x1, kLock = 0x2, kCtrl = 0x4, kAlt = 0x8, kNumLock = 0x10, kSuper = 0x40, kAltGr = 0x80;
constexpr quint32 kEscape = 9, kBackSpace = 22, kDelete = 119, kJ = 44, kK = 45, kN = 57, kS = 39, kT = 28,
                  kControlL = 37, kF5 = 71;

// A recording on the shell's fakes with the hot keys running; the keyboard starts on
// another program's window.
class ShortcutRecordingTest : public test::ShellFixture {
protected:
    static constexpr WindowId kOtherWindow = 4242;

    ShortcutRecordingTest()
        : recording(ShortcutRecording::Dependencies{controller, hotKeys, scheduler, [this] { ++beeps; }}) {
        screens.setReduceMotion(true);
        windowSystem.activateOther(kOtherWindow);
        hotKeys.start();
    }

    // A key press as the X11 platform delivers it: the keycode and the state mask.
    std::optional<Verdict> press(quint32 keyCode, quint32 state, int key = Qt::Key_A) {
        const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, keyCode, 0, state);
        return recording.handle(event);
    }
    std::optional<Shortcut> shortcut(HotKeyAction action) const { return hotKeys.shortcut(action); }

    ShortcutRecording recording;
    int beeps = 0;
};

struct VerdictCase {
    const char* name;
    quint32 keyCode;
    quint32 state;
    Verdict verdict;
    std::optional<Shortcut> stored;  // Next Tab's shortcut afterwards (it starts with Super+J)
    bool recordsOn;
    const char* note;  // the warning shown, or none
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

class ShortcutRecordingVerdicts : public ShortcutRecordingTest, public testing::WithParamInterface<VerdictCase> {};

TEST_P(ShortcutRecordingVerdicts, AppliesTheVerdict) {
    const VerdictCase& c = GetParam();
    hotKeys.setShortcut(Shortcut(kJ, kSuper), HotKeyAction::NextTab);
    recording.start(HotKeyAction::NextTab);
    EXPECT_EQ(press(c.keyCode, c.state), c.verdict);
    EXPECT_EQ(shortcut(HotKeyAction::NextTab), c.stored);
    EXPECT_EQ(recording.action().has_value(), c.recordsOn);
    EXPECT_EQ(hotKeys.isPaused(), c.recordsOn);
    if (c.note != nullptr) {
        ASSERT_TRUE(recording.note());
        EXPECT_EQ(recording.note()->text, QString::fromUtf8(c.note));
        EXPECT_TRUE(recording.note()->isWarning);
        EXPECT_EQ(recording.note()->action, HotKeyAction::NextTab);
        EXPECT_EQ(beeps, 1);
    } else {
        EXPECT_FALSE(recording.note());
        EXPECT_EQ(beeps, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutRecordingVerdicts,
    testing::Values(VerdictCase{"accept", kN, kCtrl | kShift | kAlt, Verdict::Accept,
                                Shortcut(kN, kCtrl | kShift | kAlt), false, nullptr},
                    VerdictCase{"accept_drops_locks_and_altgr", kK, kSuper | kLock | kNumLock | kAltGr, Verdict::Accept,
                                Shortcut(kK, kSuper), false, nullptr},
                    VerdictCase{"function_key_alone", kF5, 0, Verdict::Accept, Shortcut(kF5, 0), false, nullptr},
                    VerdictCase{"escape_cancels", kEscape, 0, Verdict::Cancel, Shortcut(kJ, kSuper), false, nullptr},
                    VerdictCase{"escape_with_num_lock", kEscape, kNumLock, Verdict::Cancel, Shortcut(kJ, kSuper), false,
                                nullptr},
                    VerdictCase{"delete_clears", kDelete, 0, Verdict::Clear, std::nullopt, false, nullptr},
                    VerdictCase{"backspace_clears", kBackSpace, 0, Verdict::Clear, std::nullopt, false, nullptr},
                    VerdictCase{"plain_key", kT, 0, Verdict::NeedsCommandOrControl, Shortcut(kJ, kSuper), true,
                                "Include Ctrl or Super"},
                    VerdictCase{"alt_only", kT, kAlt | kLock, Verdict::NeedsCommandOrControl, Shortcut(kJ, kSuper),
                                true, "Include Ctrl or Super"},
                    VerdictCase{"ctrl_only", kS, kCtrl, Verdict::TakenByApps, Shortcut(kJ, kSuper), true,
                                "Apps use Ctrl shortcuts. Add Alt or Super"},
                    VerdictCase{"desktop_keeps_it", 68, kCtrl | kAlt, Verdict::TakenBySystem, Shortcut(kJ, kSuper),
                                true, "The desktop uses this one"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShortcutRecordingTest, TheHotKeysRestWhileRecording) {
    const auto grabbed = hotKeyGrabber.grabs();
    ASSERT_FALSE(grabbed.isEmpty());
    recording.start(HotKeyAction::ToggleOverlay);
    EXPECT_TRUE(hotKeyGrabber.grabs().isEmpty());
    EXPECT_FALSE(hotKeyGrabber.press(51, kCtrl | kAlt)) << "an existing shortcut fired while recording";
    press(kJ, kCtrl | kAlt);
    EXPECT_FALSE(hotKeys.isPaused());
    auto expected = grabbed;
    expected[HotKeyAction::ToggleOverlay] = {kJ, kCtrl | kAlt};
    EXPECT_EQ(hotKeyGrabber.grabs(), expected);
}

TEST_F(ShortcutRecordingTest, TakingAnotherActionsCombinationLeavesANoteForFiveSeconds) {
    recording.start(HotKeyAction::ToggleOverlay);
    EXPECT_EQ(press(kN, kCtrl | kAlt), Verdict::Accept);
    EXPECT_EQ(shortcut(HotKeyAction::QuickNote), std::nullopt);
    EXPECT_EQ(shortcut(HotKeyAction::ToggleOverlay), Shortcut(kN, kCtrl | kAlt));
    EXPECT_FALSE(recording.action());
    ASSERT_TRUE(recording.note());
    EXPECT_EQ(recording.note()->text, QStringLiteral("Moved here from “Quick Note”"));
    EXPECT_FALSE(recording.note()->isWarning);
    EXPECT_EQ(recording.noteActionName(), QStringLiteral("toggleOverlay"));
    EXPECT_EQ(beeps, 0);
    scheduler.advance(4900ms);
    EXPECT_TRUE(recording.note());
    scheduler.advance(200ms);
    EXPECT_FALSE(recording.note());
}

TEST_F(ShortcutRecordingTest, ANewWarningLivesItsFullFiveSeconds) {
    recording.start(HotKeyAction::NextTab);
    press(kT, 0);
    scheduler.advance(3s);
    press(kS, kCtrl);
    EXPECT_EQ(beeps, 2);
    scheduler.advance(3s);
    ASSERT_TRUE(recording.note()) << "the first warning's removal cleared the second";
    EXPECT_EQ(recording.note()->text, QStringLiteral("Apps use Ctrl shortcuts. Add Alt or Super"));
    scheduler.advance(2100ms);
    EXPECT_FALSE(recording.note());
    EXPECT_TRUE(recording.action()) << "warnings keep the recording going";
}

TEST_F(ShortcutRecordingTest, EscapeAndDeleteDropAPendingWarningAtOnce) {
    for (const quint32 keyCode : {kEscape, kDelete}) {
        recording.start(HotKeyAction::NextTab);
        press(kT, 0);
        ASSERT_TRUE(recording.note());
        press(keyCode, 0);
        EXPECT_FALSE(recording.note()) << keyCode;
        EXPECT_FALSE(recording.action()) << keyCode;
    }
}

TEST_F(ShortcutRecordingTest, ModifierKeysAloneAreSwallowedWithoutAVerdict) {
    recording.start(HotKeyAction::NextTab);
    EXPECT_EQ(press(kControlL, 0, Qt::Key_Control), std::nullopt);
    EXPECT_EQ(press(kControlL + 27, kCtrl, Qt::Key_Shift), std::nullopt);
    EXPECT_EQ(beeps, 0);
    EXPECT_FALSE(recording.note());
    EXPECT_TRUE(recording.action());
}

TEST_F(ShortcutRecordingTest, KeysReachTheRecordingThroughThePanelAndNoFurther) {
    recording.start(HotKeyAction::NextTab);
    ASSERT_NE(controller.panel(), nullptr);
    QKeyEvent event(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier, kJ, 0, kCtrl | kAlt);
    EXPECT_TRUE(QCoreApplication::sendEvent(controller.panel(), &event));
    EXPECT_EQ(shortcut(HotKeyAction::NextTab), Shortcut(kJ, kCtrl | kAlt));
    EXPECT_EQ(press(kJ, kCtrl | kAlt), std::nullopt) << "idle recordings judge nothing";
}

TEST_F(ShortcutRecordingTest, AClickElsewhereStopsWithoutStoring) {
    const auto grabbed = hotKeyGrabber.grabs();
    recording.start(HotKeyAction::QuickNote);
    EXPECT_TRUE(windowSystem.holdsKeyboard(controller.panel()));
    windowSystem.activateOther(99);
    EXPECT_FALSE(recording.action());
    EXPECT_FALSE(hotKeys.isPaused());
    EXPECT_EQ(shortcut(HotKeyAction::QuickNote), Shortcut(kN, kCtrl | kAlt));
    EXPECT_EQ(hotKeyGrabber.grabs(), grabbed);
}

TEST_F(ShortcutRecordingTest, ASecondRecordingEndsTheFirst) {
    QSignalSpy actionChanged(&recording, &ShortcutRecording::actionChanged);
    recording.start(HotKeyAction::QuickNote);
    recording.start(QStringLiteral("nextTab"));
    EXPECT_EQ(recording.actionName(), QStringLiteral("nextTab"));
    EXPECT_EQ(actionChanged.count(), 3);
    press(kJ, kCtrl | kAlt);
    EXPECT_EQ(shortcut(HotKeyAction::QuickNote), Shortcut(kN, kCtrl | kAlt));
    EXPECT_EQ(shortcut(HotKeyAction::NextTab), Shortcut(kJ, kCtrl | kAlt));
    recording.start(QStringLiteral("noSuchAction"));
    EXPECT_FALSE(recording.action());
}

TEST_F(ShortcutRecordingTest, TheKeyboardGoesBackOnlyWhenTheOverlayDidNotHaveIt) {
    recording.start(HotKeyAction::NextTab);
    EXPECT_TRUE(controller.isVisible());
    press(kJ, kCtrl | kAlt);
    EXPECT_FALSE(windowSystem.holdsKeyboard(controller.panel()));
    EXPECT_EQ(windowSystem.activeWindow(), kOtherWindow);

    controller.focus();
    recording.start(HotKeyAction::NextTab);
    press(kEscape, 0);
    EXPECT_TRUE(windowSystem.holdsKeyboard(controller.panel()));
}

}  // namespace
}  // namespace mosk
