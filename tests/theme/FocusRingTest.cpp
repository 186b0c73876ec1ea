/*
 * Checks that the kit's focus ring follows keyboard navigation and stays away after clicks and
 * after focus set by the program. Controls shows one column of controls and collects the visible
 * rings from the whole window, so a stray ring anywhere fails a test. The traversal test walks the
 * stop table forwards and backwards, the click cases start from a ring that is on, and the window
 * test sends focus events straight to one control. KitKeys builds a small row of its own and
 * counts the clicks that single keys cause.
 */
#include "KeyboardFocus.h"
#include "QmlHarness.h"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>

#include <ostream>

namespace mosk {
namespace {

using test::findItem;
using test::QmlHarness;

// Every focusable control of the kit in one column, in Tab order.
constexpr const char* kControls = R"(Column {
    x: 10
    y: 10
    spacing: 4
    PlainButton { objectName: "plainButton"; width: 60; height: 24 }
    FlatIconButton { objectName: "flatIconButton"; title: "Settings"; symbol: "gearshape" }
    ThemedButton { objectName: "themedButton"; title: "Save" }
    ThemedButton { objectName: "prominentButton"; title: "Share"; isProminent: true }
    ListRow { objectName: "listRow"; width: 200; title: "Standup" }
    ThemedLinkRow { objectName: "linkRow"; width: 200; title: "Shortcuts" }
    ThemeSwitch { objectName: "switch" }
    ThemedSegmented { objectName: "segmented"; options: [{ value: 1, title: "One" }, { value: 2, title: "Two" }]; selection: 1 }
    ToolbarButton { objectName: "toolbarButton"; width: 26; height: 26 }
    ThemedTextField { objectName: "textField"; fieldWidth: 100 }
    ThemedPicker { objectName: "picker"; options: [{ value: 1, title: "One" }, { value: 2, title: "Two" }]; selection: 1 }
    ThemedSlider { objectName: "slider"; value: 0.5 }
    ThemedStepper { objectName: "stepper"; value: 5; to: 10 }
})";

// Tab stops in order: the control that has the keyboard, and the item that draws its ring.
struct Stop {
    // The objectName of the item that has the active focus, which can be a part inside a control:
    // the text field's stop is its "textInput".
    const char* control;
    // The objectName of the ring's direct parent: the slider has the keyboard, but the ring
    // belongs to "sliderKnob".
    const char* ringOf;
};
// The order must match the Tab order of kControls, because the test advances one entry per key
// press. The 13 controls there make 14 stops, as each of the two segments is a stop of its own. A
// focusable control added to the column needs its entry at the same place here.
constexpr Stop kStops[] = {{"plainButton", "plainButton"},     {"flatIconButton", "flatIconButton"},
                           {"themedButton", "themedButton"},   {"prominentButton", "prominentButton"},
                           {"listRow", "listRow"},             {"linkRow", "linkRow"},
                           {"switch", "switch"},               {"segment0", "segment0"},
                           {"segment1", "segment1"},           {"toolbarButton", "toolbarButton"},
                           {"textInput", "textField"},         {"picker", "picker"},
                           {"slider", "sliderKnob"},           {"stepper", "stepper"}};
constexpr int kStopCount = sizeof(kStops) / sizeof(kStops[0]);

// One window with the whole column, built anew for each test so that no focus or ring carries
// over.
class Controls {
public:
    Controls() {
        QString errors;
        root = qml.create(kControls, &errors);
        EXPECT_TRUE(root) << errors.toStdString();
        qml.settle(root, QSize(300, 500));
        window = root->window();
        window->show();
        window->requestActivate();
    }
    QQuickItem* item(const char* name) const { return findItem(root, QString::fromLatin1(name)); }
    // The rings on screen.
    QList<QQuickItem*> shownRings() const {
        // The walk starts at the window's content item, above `root`, so a ring placed outside the
        // column is counted too.
        QList<QQuickItem*> rings;
        collect(window->contentItem(), rings);
        return rings;
    }

    QmlHarness qml;
    QQuickItem* root = nullptr;
    QQuickWindow* window = nullptr;

private:
    // Adds the visible rings below `item`, parents before their children. isVisible() also takes
    // hidden ancestors into account, so a ring inside a hidden control does not count, while
    // opacity plays no part.
    static void collect(QQuickItem* item, QList<QQuickItem*>& rings) {
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == QLatin1String("focusRing") && child->isVisible())
                rings.append(child);
            collect(child, rings);
        }
    }
};

TEST(FocusRing, TabAndShiftTabPutTheRingOnExactlyTheControlWithTheKeyboard) {
    Controls controls;
    ASSERT_TRUE(controls.root);
    EXPECT_TRUE(controls.shownRings().isEmpty());
    // A failed ASSERT leaves only this lambda, so the walk goes on and later stops are still
    // reported. The ring count is asserted before first() is used, which needs a list that is not
    // empty.
    const auto expectStop = [&](int index, const char* how) {
        const Stop& stop = kStops[index];
        QQuickItem* focused = controls.window->activeFocusItem();
        ASSERT_TRUE(focused) << how << " " << stop.control;
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(stop.control)) << how;
        const QList<QQuickItem*> rings = controls.shownRings();
        ASSERT_EQ(rings.size(), 1) << how << " to " << stop.control;
        EXPECT_EQ(rings.first()->parentItem(), controls.item(stop.ringOf)) << how << " to " << stop.control;
    };
    // The first Tab may stop on the window's own root first.
    for (int press = 0; press < 2 && controls.window->activeFocusItem() != controls.item("plainButton"); ++press)
        QTest::keyClick(controls.window, Qt::Key_Tab);
    // Up to two presses were allowed to get here; if neither reached the first control, this check
    // reports it.
    expectStop(0, "Tab");
    for (int index = 1; index < kStopCount; ++index) {
        QTest::keyClick(controls.window, Qt::Key_Tab);
        expectStop(index, "Tab");
    }
    // The forward walk ended on the last stop, index 13, so the first Shift+Tab must land on index
    // 12. Qt reports Shift+Tab as Key_Backtab.
    for (int index = kStopCount - 2; index >= 0; --index) {
        QTest::keyClick(controls.window, Qt::Key_Backtab);
        expectStop(index, "Shift+Tab");
    }
}

struct ClickCase {
    const char* control;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.control; }

class FocusRingAfterAClick : public ::testing::TestWithParam<ClickCase> {};

// A click may give a control the keyboard, never the ring; a ring shown before goes.
TEST_P(FocusRingAfterAClick, ShowsNoRing) {
    Controls controls;
    ASSERT_TRUE(controls.root);
    // Starts with a ring on screen, so the empty list at the end shows that the click removed it
    // and not merely that none was added.
    controls.item("plainButton")->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_EQ(controls.shownRings().size(), 1);
    QQuickItem* control = controls.item(GetParam().control);
    const QPoint centre = control->mapToScene(QPointF(control->width() / 2, control->height() / 2)).toPoint();
    QTest::mouseClick(controls.window, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(controls.shownRings().isEmpty());
}

// "plainButton" is not among the clicked controls, as it is the one that holds the ring
// beforehand. The control names serve as test names too.
INSTANTIATE_TEST_SUITE_P(Controls, FocusRingAfterAClick,
                         ::testing::Values(ClickCase{"flatIconButton"}, ClickCase{"themedButton"},
                                           ClickCase{"listRow"}, ClickCase{"linkRow"}, ClickCase{"switch"},
                                           ClickCase{"segment1"}, ClickCase{"toolbarButton"},
                                           ClickCase{"textField"}, ClickCase{"picker"}, ClickCase{"slider"},
                                           ClickCase{"stepper"}),
                         [](const auto& info) { return std::string(info.param.control); });

TEST(FocusRing, StaysWhileTheWindowIsAwayAndNotAfterAFocusSetByTheProgram) {
    Controls controls;
    ASSERT_TRUE(controls.root);
    QQuickItem* button = controls.item("plainButton");
    button->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasActiveFocus());
    auto* focus = qobject_cast<KeyboardFocus*>(qmlAttachedPropertiesObject<KeyboardFocus>(button));
    ASSERT_TRUE(focus);
    // This is the reason Qt gives when a window loses or regains activation. Sending the event
    // straight to the button needs no second window and leaves it the window's focus item.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(button, &out);
    EXPECT_FALSE(focus->shown());
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(button, &in);
    // The returning event carries no Tab reason, so the ring can come back only because its
    // earlier state was remembered.
    EXPECT_TRUE(focus->shown());

    // Without an argument the reason is OtherFocusReason: the ring must leave the first button and
    // not appear on this one.
    controls.item("themedButton")->forceActiveFocus();
    EXPECT_TRUE(controls.shownRings().isEmpty());
}

// `clicks` is how many clicked signals a single press of `key` must cause, 0 or 1.
struct ActivationCase {
    const char* name;
    const char* control;
    Qt::Key key;
    int clicks;
};

void PrintTo(const ActivationCase& c, std::ostream* os) { *os << c.name; }

class KitKeys : public ::testing::TestWithParam<ActivationCase> {};

// Space presses any button of the kit; Return and Enter only a default one.
TEST_P(KitKeys, SpacePressesAndReturnOnlyADefaultButton) {
    const ActivationCase& c = GetParam();
    QmlHarness qml;
    QString errors;
    QQuickItem* root = qml.create(R"(Row {
        PlainButton { objectName: "plain"; width: 40; height: 24 }
        ThemedButton { objectName: "themed"; title: "Save" }
        ThemedButton { objectName: "default"; title: "Cancel"; isDefault: true }
        ThemedButton { objectName: "disabled"; title: "Off"; isDefault: true; enabled: false }
    })",
                                  &errors);
    ASSERT_TRUE(root) << errors.toStdString();
    qml.settle(root);
    root->window()->show();
    root->window()->requestActivate();
    QQuickItem* control = findItem(root, QString::fromLatin1(c.control));
    // The signal is named as a string because the buttons are QML types without a C++ class here.
    // The spy has to exist before the key is sent, or it would miss the click.
    QSignalSpy clicked(control, SIGNAL(clicked()));
    control->forceActiveFocus(Qt::TabFocusReason);
    // The key goes to the window, not to the control, so it takes the normal path through the
    // focus.
    QTest::keyClick(root->window(), c.key);
    EXPECT_EQ(clicked.count(), c.clicks);
}

// Return on "themed" gives 0 and on "default" gives 1, while Space gives 1 on both, so only
// `isDefault` makes the difference. Key_Return is the main key and Key_Enter the keypad's. For the
// disabled button, being the default must not help.
INSTANTIATE_TEST_SUITE_P(Cases, KitKeys,
                         ::testing::Values(ActivationCase{"plainSpace", "plain", Qt::Key_Space, 1},
                                           ActivationCase{"plainReturn", "plain", Qt::Key_Return, 0},
                                           ActivationCase{"themedSpace", "themed", Qt::Key_Space, 1},
                                           ActivationCase{"themedReturn", "themed", Qt::Key_Return, 0},
                                           ActivationCase{"defaultReturn", "default", Qt::Key_Return, 1},
                                           ActivationCase{"defaultEnter", "default", Qt::Key_Enter, 1},
                                           ActivationCase{"defaultSpace", "default", Qt::Key_Space, 1},
                                           ActivationCase{"disabledDefaultReturn", "disabled", Qt::Key_Return, 0},
                                           ActivationCase{"disabledSpace", "disabled", Qt::Key_Space, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
