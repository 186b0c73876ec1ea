/*
 * Drives a PlainButton, built from a QML snippet, with synthetic mouse and key events and checks
 * its clicks, pressed state, focus, hover and accessibility. The table-driven test plays a case's
 * steps in order against one button, checks `pressed` along the way and counts the clicked()
 * signals at the end; the tests after it look at one behaviour each. Every test has its own
 * harness, and the item must be settled into a window first, because the events are sent to that
 * window.
 */
#include "QmlHarness.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <ostream>
#include <vector>

namespace mosk {
namespace {

using test::findItem;
using test::QmlHarness;

// The button lies at (20, 20), 60 x 30, in a 200 x 100 window; `outside` is off it.
constexpr QPoint inside(40, 30);
// Still on the button, which spans x 20 to 80 and y 20 to 50, so a release here ends the press at
// another point of the same button.
constexpr QPoint insideElsewhere(70, 45);
constexpr QPoint outside(150, 80);

// One input or state change. The mouse steps read `at`, in window coordinates, and the two key
// steps read `key`; Unfocus and Disable read neither.
struct Step {
    enum Kind { Press, Move, Release, RightClick, DoubleClick, KeyPress, KeyRelease, Unfocus, Disable };
    Kind kind;
    QPoint at{};
    Qt::Key key = Qt::Key_unknown;
    // What `pressed` must be right after the step, when it matters.
    std::optional<bool> pressed{};
};

struct PressCase {
    const char* name;
    std::vector<Step> steps;
    int clicks;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

// Leaves out the point, which key steps don't read. Without `pressed` the state goes unchecked
// after the step.
Step key(Step::Kind kind, Qt::Key key, std::optional<bool> pressed = {}) { return {kind, {}, key, pressed}; }

class PlainButtonPresses : public ::testing::TestWithParam<PressCase> {};

TEST_P(PlainButtonPresses, ClickAsAnAbstractButtonDoes) {
    const PressCase& c = GetParam();
    QmlHarness qml;
    QString errors;
    // The sibling item gives Unfocus somewhere to move the focus to.
    QQuickItem* root = qml.create(R"(Item {
        Item { objectName: "elsewhere"; focus: true }
        PlainButton { objectName: "button"; x: 20; y: 20; width: 60; height: 30 }
    })",
                                  &errors);
    ASSERT_TRUE(root) << errors.toStdString();
    qml.settle(root, QSize(200, 100));
    QQuickItem* button = findItem(root, QStringLiteral("button"));
    ASSERT_TRUE(button);
    QQuickWindow* window = button->window();
    // Active focus goes with the active window, so this comes before the steps that send keys.
    window->requestActivate();
    // The button is held as a plain QQuickItem, which has no clicked() in C++, so the signal is
    // looked up by its text form.
    QSignalSpy clicked(button, SIGNAL(clicked()));
    // Starts each case with the pointer off the button, wherever an earlier one left it.
    QTest::mouseMove(window, outside);

    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::Press:
            QTest::mousePress(window, Qt::LeftButton, {}, step.at);
            break;
        case Step::Move:
            QTest::mouseMove(window, step.at);
            break;
        case Step::Release:
            QTest::mouseRelease(window, Qt::LeftButton, {}, step.at);
            break;
        case Step::RightClick:
            QTest::mouseClick(window, Qt::RightButton, {}, step.at);
            break;
        case Step::DoubleClick:
            QTest::mouseDClick(window, Qt::LeftButton, {}, step.at);
            break;
        case Step::KeyPress:
            // Keys go to the window's focus item, so the button has to hold the focus first.
            // KeyRelease does not take the focus back: after Unfocus, the release arrives while
            // the button is without it.
            button->forceActiveFocus();
            QTest::keyPress(window, step.key);
            break;
        case Step::KeyRelease:
            QTest::keyRelease(window, step.key);
            break;
        case Step::Unfocus:
            findItem(root, QStringLiteral("elsewhere"))->forceActiveFocus();
            break;
        case Step::Disable:
            button->setEnabled(false);
            break;
        }
        // The steps lie next to each other in the vector and `step` is a reference into it, so the
        // pointer difference is the step's index, counted from 0.
        if (step.pressed) {
            EXPECT_EQ(button->property("pressed").toBool(), *step.pressed) << "after step " << (&step - c.steps.data());
        }
    }
    // Compared once at the end, so a case fixes the total number of clicks, not the step that
    // caused them.
    EXPECT_EQ(clicked.count(), c.clicks);
}

// In draggedOffAndBack the press at (40, 30) is followed by a move to (150, 80), which must clear
// `pressed`, and a move back, which must set it again, so the release clicks once. releasedOffIt
// stops after the first move and must not click. The case names become the test names, so they
// have to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainButtonPresses,
    ::testing::Values(
        PressCase{"click", {{Step::Press, inside, {}, true}, {Step::Release, inside, {}, false}}, 1},
        PressCase{"releasedElsewhereOnIt", {{Step::Press, inside}, {Step::Release, insideElsewhere}}, 1},
        PressCase{"releasedOffIt",
                  {{Step::Press, inside}, {Step::Move, outside, {}, false}, {Step::Release, outside, {}, false}},
                  0},
        PressCase{"draggedOffAndBack",
                  {{Step::Press, inside},
                   {Step::Move, outside, {}, false},
                   {Step::Move, inside, {}, true},
                   {Step::Release, inside, {}, false}},
                  1},
        PressCase{"rightButton", {{Step::RightClick, inside, {}, false}}, 0},
        PressCase{"doubleClickIsTwoClicks", {{Step::DoubleClick, inside}}, 2},
        PressCase{"space", {key(Step::KeyPress, Qt::Key_Space, true), key(Step::KeyRelease, Qt::Key_Space, false)}, 1},
        PressCase{"select", {key(Step::KeyPress, Qt::Key_Select), key(Step::KeyRelease, Qt::Key_Select)}, 1},
        PressCase{"returnDoesNotClick",
                  {key(Step::KeyPress, Qt::Key_Return, false), key(Step::KeyRelease, Qt::Key_Return)},
                  0},
        PressCase{"enterDoesNotClick", {key(Step::KeyPress, Qt::Key_Enter), key(Step::KeyRelease, Qt::Key_Enter)}, 0},
        PressCase{
            "losingTheFocusCancelsTheKey",
            {key(Step::KeyPress, Qt::Key_Space), {Step::Unfocus, {}, {}, false}, key(Step::KeyRelease, Qt::Key_Space)},
            0},
        PressCase{"disabled", {{Step::Disable}, {Step::Press, inside, {}, false}, {Step::Release, inside}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The button is the root item here and sits at the window's origin, so (10, 10) lies on it.
// Reaching it by Tab is checked through the property; no Tab key is sent.
TEST(PlainButton, APressTakesTheFocusAndTheTabKeyReachesIt) {
    QmlHarness qml;
    QString errors;
    QQuickItem* button = qml.create("PlainButton { width: 60; height: 30 }", &errors);
    ASSERT_TRUE(button) << errors.toStdString();
    qml.settle(button);
    button->window()->requestActivate();
    EXPECT_TRUE(button->activeFocusOnTab());
    QTest::mouseClick(button->window(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(button->hasActiveFocus());
}

TEST(PlainButton, FollowsTheHoveringPointer) {
    QmlHarness qml;
    QString errors;
    QQuickItem* button = qml.create("PlainButton { width: 60; height: 30 }", &errors);
    ASSERT_TRUE(button) << errors.toStdString();
    qml.settle(button);
    // Qt drops a move to where the pointer already is, and an earlier test of this program may
    // have left it at (10, 10): come in from outside.
    QTest::mouseMove(button->window(), QPoint(150, 150));
    // The button covers 60 x 30 from the origin, so this point is on it, while (150, 150) is off
    // it but still within the default 400 x 300 window.
    QTest::mouseMove(button->window(), QPoint(10, 10));
    EXPECT_TRUE(button->property("hovered").toBool());
    QTest::mouseMove(button->window(), QPoint(150, 150));
    EXPECT_FALSE(button->property("hovered").toBool());
}

// Goes through Qt's accessibility interface instead of input events: the press action must emit
// clicked() once, just as a mouse click would.
TEST(PlainButton, IsAButtonThatAScreenReaderCanPress) {
    QmlHarness qml;
    QString errors;
    QQuickItem* button = qml.create(R"(PlainButton { width: 60; height: 30; Accessible.name: "Hide" })", &errors);
    ASSERT_TRUE(button) << errors.toStdString();
    qml.settle(button);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Hide"));
    EXPECT_TRUE(accessible->state().focusable);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(button, SIGNAL(clicked()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
}  // namespace mosk
