#include "ControlMode.h"

#include "../shell/ShellFixture.h"
#include "OverlayGeometry.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>

#include <cmath>
#include <optional>

namespace mosk {
namespace {

// Notes which key presses get past every filter installed after it.
class KeySpy : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            keys << static_cast<QKeyEvent*>(event)->key();
        }
        return false;
    }
    QList<int> keys;
};

// Control Mode on the shell's fakes with every feature recorded. The overlay starts shown,
// centred on its display, at opacity 0.5, with the keyboard on another program's window;
// motion is reduced, so moves and snaps take effect at once.
class ControlModeTest : public test::ShellFixture {
protected:
    static constexpr WindowId kOtherWindow = 4242;

    ControlModeTest()
        : mode(controller,
               ControlMode::Features{[this](HotKeyAction action) { calls << "perform:" + action.rawValue(); },
                                     [this](double pages) { calls << "scroll:" + QString::number(pages); },
                                     [this](int delta) { calls << "speed:" + QString::number(delta); },
                                     [this] { calls << QStringLiteral("beep"); }}) {
        screens.setReduceMotion(true);
        preferences.setOpacity(0.5);
        windowSystem.activateOther(kOtherWindow);
        controller.show();
        controller.snap(1, 1);
        settle();
        controller.panel()->installEventFilter(&spy);
        start = frame();
    }

    // Sends one key press to the panel as the window system would.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(controller.panel(), &event);
    }

    ControlMode mode;
    KeySpy spy;
    QStringList calls;
    QRectF start;
};

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QStringList calls;  // the features reached, in order
    bool staysActive = true;
    QRectF frameChange = {};                          // moved by x, y; grown by width, height
    std::optional<std::pair<int, int>> snapsTo = {};  // column, row
    double opacity = 0.5;
    const char* toast = nullptr;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class ControlModeKeys : public ControlModeTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(ControlModeKeys, ActsAndConsumesTheKey) {
    const KeyCase& c = GetParam();
    mode.enter();
    ASSERT_TRUE(mode.isActive());
    press(c.key, c.modifiers);

    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(mode.isActive(), c.staysActive);
    EXPECT_TRUE(spy.keys.isEmpty()) << "the key reached the overlay's views";
    if (c.snapsTo) {
        const auto screen = *geometry::screenOf(screens.screens(), start);
        EXPECT_EQ(frame(), geometry::snapped(start.size(), c.snapsTo->first, c.snapsTo->second, screen.visibleFrame));
    } else if (c.key != 'R') {
        const QRectF expected(start.x() + c.frameChange.x(), start.y() + c.frameChange.y(),
                              start.width() + c.frameChange.width(), start.height() + c.frameChange.height());
        EXPECT_EQ(frame(), expected);
    }
    EXPECT_NEAR(preferences.opacity(), c.opacity, 1e-9);
    if (c.toast != nullptr) {
        ASSERT_TRUE(controller.hasToast());
        EXPECT_EQ(controller.toast()->text, QString::fromUtf8(c.toast));
    }
}

const QStringList kNone;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;

INSTANTIATE_TEST_SUITE_P(
    Table, ControlModeKeys,
    testing::Values(KeyCase{"escape", Qt::Key_Escape, {}, kNone, false},
                    KeyCase{"return", Qt::Key_Return, {}, kNone, false},
                    KeyCase{"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, kNone, false},
                    KeyCase{"page_up", Qt::Key_PageUp, {}, {"scroll:-0.8"}},
                    KeyCase{"page_down", Qt::Key_PageDown, {}, {"scroll:0.8"}},
                    KeyCase{"left", Qt::Key_Left, {}, kNone, true, {-20, 0, 0, 0}},
                    KeyCase{"right", Qt::Key_Right, {}, kNone, true, {20, 0, 0, 0}},
                    KeyCase{"shift_right", Qt::Key_Right, kShift, kNone, true, {120, 0, 0, 0}},
                    KeyCase{"up_moves_up", Qt::Key_Up, {}, kNone, true, {0, -20, 0, 0}},
                    KeyCase{"down_moves_down", Qt::Key_Down, {}, kNone, true, {0, 20, 0, 0}},
                    KeyCase{"shift_down", Qt::Key_Down, kShift, kNone, true, {0, 120, 0, 0}},
                    KeyCase{"alt_down_taller", Qt::Key_Down, kAlt, kNone, true, {0, 0, 0, 20}},
                    KeyCase{"alt_up_shorter", Qt::Key_Up, kAlt, kNone, true, {0, 0, 0, -20}},
                    KeyCase{"alt_right_wider", Qt::Key_Right, kAlt, kNone, true, {0, 0, 20, 0}},
                    KeyCase{"alt_shift_left_narrower", Qt::Key_Left, kAlt | kShift, kNone, true, {0, 0, -100, 0}},
                    KeyCase{"digit_1_top_left", Qt::Key_1, {}, kNone, true, {}, std::pair{0, 0}},
                    KeyCase{"digit_3_top_right", Qt::Key_3, {}, kNone, true, {}, std::pair{2, 0}},
                    KeyCase{"digit_4_middle_left", Qt::Key_4, {}, kNone, true, {}, std::pair{0, 1}},
                    KeyCase{"digit_8_bottom_centre", Qt::Key_8, {}, kNone, true, {}, std::pair{1, 2}},
                    KeyCase{"keypad_9_bottom_right", Qt::Key_9, Qt::KeypadModifier, kNone, true, {}, std::pair{2, 2}},
                    KeyCase{"digit_0_beeps", Qt::Key_0, {}, {"beep"}},
                    KeyCase{"d_next_display", Qt::Key_D, {}, kNone, true, {}, {}, 0.5, "Only one display"},
                    KeyCase{"s_screenshot", Qt::Key_S, {}, {"perform:addScreenshot"}, false},
                    KeyCase{"x_copy_text", Qt::Key_X, {}, {"perform:copyText"}, false},
                    KeyCase{"e_present", Qt::Key_E, {}, {"perform:presentNotes"}},
                    KeyCase{"alt_e_present", Qt::Key_E, kAlt, {"perform:presentNotes"}},
                    KeyCase{"v_voice", Qt::Key_V, {}, {"perform:voiceFollow"}},
                    KeyCase{"equal_more_opaque", Qt::Key_Equal, {}, kNone, true, {}, {}, 0.55},
                    KeyCase{"shift_equal_plus", Qt::Key_Plus, kShift, kNone, true, {}, {}, 0.55},
                    KeyCase{"minus_less_opaque", Qt::Key_Minus, {}, kNone, true, {}, {}, 0.45},
                    KeyCase{"shift_minus_underscore", Qt::Key_Underscore, kShift, kNone, true, {}, {}, 0.45},
                    KeyCase{"bracket_left_previous_tab", Qt::Key_BracketLeft, {}, {"perform:previousTab"}},
                    KeyCase{"bracket_right_next_tab", Qt::Key_BracketRight, {}, {"perform:nextTab"}},
                    KeyCase{"j_scrolls_down", Qt::Key_J, {}, {"scroll:0.5"}},
                    KeyCase{"k_scrolls_up", Qt::Key_K, {}, {"scroll:-0.5"}},
                    KeyCase{"space_teleprompter", Qt::Key_Space, {}, {"perform:teleprompter"}},
                    KeyCase{"comma_slower", Qt::Key_Comma, {}, {"speed:-1"}},
                    KeyCase{"less_slower", Qt::Key_Less, kShift, {"speed:-1"}},
                    KeyCase{"period_faster", Qt::Key_Period, {}, {"speed:1"}},
                    KeyCase{"greater_faster", Qt::Key_Greater, kShift, {"speed:1"}},
                    KeyCase{"t_click_through", Qt::Key_T, {}, {"perform:toggleClickThrough"}, false},
                    KeyCase{"r_reset", Qt::Key_R, {}, kNone, true, {}, {}, 0.5, "Reset Size and Position"},
                    KeyCase{"q_beeps", Qt::Key_Q, {}, {"beep"}}, KeyCase{"tab_beeps", Qt::Key_Tab, {}, {"beep"}},
                    KeyCase{"f5_beeps", Qt::Key_F5, {}, {"beep"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlModeTest, CtrlCombinationsPassThroughToTheViews) {
    mode.enter();
    press(Qt::Key_W, Qt::ControlModifier);
    press(Qt::Key_Escape, Qt::ControlModifier);
    EXPECT_EQ(spy.keys, QList<int>({Qt::Key_W, Qt::Key_Escape}));
    EXPECT_TRUE(mode.isActive());
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(frame(), start);
}

TEST_F(ControlModeTest, KeysCollapsingOrHidingTheOverlayEndTheMode) {
    mode.enter();
    press(Qt::Key_C);
    EXPECT_TRUE(controller.isCompact());
    EXPECT_FALSE(mode.isActive());

    mode.enter();
    EXPECT_FALSE(controller.isCompact()) << "entering expands the overlay";
    press(Qt::Key_H);
    EXPECT_FALSE(mode.isActive());
    EXPECT_FALSE(controller.isVisible());
}

TEST_F(ControlModeTest, EnteringTwiceInstallsOneFilter) {
    QSignalSpy activeChanged(&mode, &ControlMode::isActiveChanged);
    mode.enter();
    mode.enter();
    EXPECT_EQ(activeChanged.count(), 1);
    press(Qt::Key_Q);
    EXPECT_EQ(calls, QStringList({"beep"}));
    press(Qt::Key_Escape);
    EXPECT_FALSE(mode.isActive());
    press(Qt::Key_Q);
    EXPECT_EQ(calls, QStringList({"beep"})) << "the filter outlived the mode";
    EXPECT_EQ(spy.keys, QList<int>({Qt::Key_Q}));
    mode.exit();
    EXPECT_EQ(activeChanged.count(), 2);
}

TEST_F(ControlModeTest, LeavingHandsTheKeyboardBackOnlyWhenTheOverlayDidNotHaveIt) {
    mode.enter();
    EXPECT_TRUE(windowSystem.holdsKeyboard(controller.panel()));
    press(Qt::Key_Escape);
    EXPECT_FALSE(windowSystem.holdsKeyboard(controller.panel()));
    EXPECT_EQ(windowSystem.activeWindow(), kOtherWindow);
    EXPECT_TRUE(controller.isVisible());

    controller.focus();
    mode.enter();
    press(Qt::Key_Escape);
    EXPECT_FALSE(mode.isActive());
    EXPECT_TRUE(windowSystem.holdsKeyboard(controller.panel())) << "the overlay had the keyboard before";
}

TEST_F(ControlModeTest, EnteringWithTheOverlayHiddenShowsIt) {
    controller.hide();
    mode.enter();
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(windowSystem.holdsKeyboard(controller.panel()));
    press(Qt::Key_Escape);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(windowSystem.activeWindow(), kOtherWindow);
}

TEST_F(ControlModeTest, LosingTheKeyboardEndsTheMode) {
    windowSystem.keyboardArrivesLater = true;
    mode.enter();
    EXPECT_TRUE(mode.isActive()) << "the keyboard is still on its way";
    windowSystem.deliverKeyboard();
    EXPECT_TRUE(mode.isActive());
    windowSystem.activateOther(77);
    EXPECT_FALSE(mode.isActive());
    press(Qt::Key_Q);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ControlModeTest, ClickThroughIsLiftedWhileTheModeLasts) {
    controller.setClickThrough(true);
    mode.enter();
    EXPECT_FALSE(windowSystem.state(controller.panel()).clickThrough);
    EXPECT_TRUE(controller.isClickThrough());
    press(Qt::Key_Escape);
    EXPECT_TRUE(windowSystem.state(controller.panel()).clickThrough);
}

TEST_F(ControlModeTest, MovesStopAtTheEdgeOfTheVisibleFrame) {
    mode.enter();
    for (int i = 0; i < 20; ++i) {
        press(Qt::Key_Up, Qt::ShiftModifier);
    }
    EXPECT_EQ(frame().top(), kVisible.top());
    EXPECT_EQ(frame().size(), start.size());
}

}  // namespace
}  // namespace mosk
