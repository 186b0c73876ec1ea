/*
 * Checks that the right and middle mouse buttons leave each listed control alone. Each case is a
 * QML snippet placed in an Item that counts actions in `acted`; the test presses, drags and
 * releases the other buttons across the control and expects no change. It ends with a left click
 * that must have an effect, without which the first half could pass by missing the control.
 */
#include "QmlHarness.h"

#include <gtest/gtest.h>

#include <QTest>

#include <ostream>

namespace mosk {
namespace {

using test::findItem;
using test::QmlHarness;

// Every control of the kit, with the handlers that count what the left button would do.
struct ControlCase {
    // The snippet must use the object name "control", by which the test finds it, and report
    // through parent.acted, since the Item around it holds the counter.
    const char* name;
    const char* control;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class OtherButtons : public ::testing::TestWithParam<ControlCase> {};

// The right and the middle button pressed, held and released all over the control: none of
// it does what the left button does.
TEST_P(OtherButtons, DoNothingTheLeftButtonDoes) {
    QmlHarness qml;
    QString errors;
    QQuickItem* root = qml.create(QByteArray("Item {\n property int acted: 0\n") + GetParam().control + "\n}", &errors);
    ASSERT_TRUE(root) << errors.toStdString();
    qml.settle(root, QSize(300, 100));
    QQuickItem* control = findItem(root, QStringLiteral("control"));
    ASSERT_TRUE(control);
    QQuickWindow* window = control->window();
    // A control with no `checked` property gives an invalid value here and again later, so the
    // comparison holds for it too.
    const QVariant checked = control->property("checked");
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        // Five points across the width, so controls made of several parts are tried in more than
        // one of them.
        for (const qreal fraction : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const QPoint at = control->mapToScene(QPointF(control->width() * fraction, control->height() / 2)).toPoint();
            QTest::mouseClick(window, button, {}, at);
            QTest::mousePress(window, button, {}, at);
            // The drag of 30 with the button held is for controls that follow the pointer, such as
            // the slider, which a plain click might not reveal.
            QTest::mouseMove(window, at + QPoint(30, 0));
            QTest::mouseRelease(window, button, {}, at + QPoint(30, 0));
        }
    }
    EXPECT_EQ(root->property("acted").toInt(), 0);
    EXPECT_EQ(control->property("checked"), checked);
    // A missing `opened` property reads as false, so this matters just for controls that open
    // something.
    EXPECT_FALSE(control->property("opened").toBool());
    // The left button does act, so the clicks above landed on the control.
    QTest::mouseClick(window, Qt::LeftButton, {},
                      control->mapToScene(QPointF(control->width() * 0.7, control->height() / 2)).toPoint());
    // Controls answer in different ways, so a raised counter, a changed `checked` or an open list
    // each count as acting. The click is at 0.7 of the width because the slider stands at 30 of
    // 100 and must be made to move.
    EXPECT_GT(root->property("acted").toInt() + (control->property("checked") != checked ? 1 : 0) +
                  (control->property("opened").toBool() ? 1 : 0),
              0);
}

// A new control needs one more entry here, with values that leave the left click something to
// change: a choice control starts on its first option, a slider away from 0.7 of its range.
INSTANTIATE_TEST_SUITE_P(
    Kit, OtherButtons,
    ::testing::Values(
        ControlCase{"button", R"(ThemedButton { objectName: "control"; title: "Save"; onClicked: parent.acted++ })"},
        ControlCase{"plainButton",
                    R"(PlainButton { objectName: "control"; width: 60; height: 30; onClicked: parent.acted++ })"},
        ControlCase{"flatIconButton",
                    R"(FlatIconButton { objectName: "control"; title: "Back"; symbol: "chevron.left"; onClicked: parent.acted++ })"},
        ControlCase{"toolbarButton",
                    R"(ToolbarButton { objectName: "control"; width: 26; height: 26; onClicked: parent.acted++ })"},
        ControlCase{"switch", R"(ThemeSwitch { objectName: "control"; onToggled: parent.acted++ })"},
        ControlCase{"segmented", R"(ThemedSegmented {
            objectName: "control"
            options: [{ value: 1, title: "Edit" }, { value: 2, title: "Present" }]
            selection: 1
            onActivated: parent.acted++ })"},
        ControlCase{"linkRow", R"(ThemedLinkRow { objectName: "control"; width: 280; title: "Shortcuts"; onClicked: parent.acted++ })"},
        ControlCase{"listRow", R"(ListRow { objectName: "control"; width: 280; title: "Note"; onClicked: parent.acted++ })"},
        ControlCase{"picker", R"(ThemedPicker {
            objectName: "control"
            options: [{ value: 1, title: "Match System" }, { value: 2, title: "Always Dark" }]
            selection: 1
            onActivated: parent.acted++ })"},
        ControlCase{"slider",
                    R"(ThemedSlider { objectName: "control"; from: 0; to: 100; stepSize: 1; value: 30; onMoved: parent.acted++ })"},
        ControlCase{"stepper",
                    R"(ThemedStepper { objectName: "control"; from: 0; to: 100; value: 30; onMoved: parent.acted++ })"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
