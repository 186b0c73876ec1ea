/*
 * Tests ThemedSlider and ThemedStepper through keys, mouse and accessibility while they are bound
 * to a model. bound() writes the QML, make() creates it, shows it and activates its window, and
 * the Bound it returns reads back the model and the number of reports. What a control reports goes
 * to the model and returns through the `value` binding, so the tests can see both what was
 * announced and whether the control still follows. Expected model values are compared exactly, so
 * a step must give the same double as the decimal written in the case.
 */
#include "QmlHarness.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <ostream>
#include <vector>

namespace mosk {
namespace {

using test::findItem;
using test::QmlHarness;

// A control bound to `model` the way screens use it: `value` reads the model, and each
// reported value is written back. `control` is the slider's or stepper's type and range, as
// "ThemedSlider { from: 0; to: 1 }"; `more` adds to its properties.
QByteArray bound(const char* control, double value, const char* more = "") {
    // Cuts the last closing brace and what follows it, so that more properties can be added inside
    // the object. For "ThemedSlider { from: 0; to: 1 }" the size is 31 and the brace is at 30, so
    // one character goes. `control` must contain a brace: without one lastIndexOf gives -1 and the
    // whole text is chopped.
    QByteArray declared(control);
    declared.chop(declared.size() - declared.lastIndexOf('}'));
    // 17 significant digits carry a double through text unchanged, so 0.1 + 0.2 arrives with its
    // binary noise intact. The handler writes to the model and not to the control's `value`, since
    // an assignment there would end the binding.
    return "Item {\n property real model: " + QByteArray::number(value, 'g', 17) +
           "\n property int reports: 0\n" + declared +
           "\n objectName: \"control\"; x: 10; y: 10; value: parent.model\n"
           " onMoved: value => { parent.reports += 1; parent.model = value }\n" +
           more + "\n}\n}";
}

// The harness owns the items, so a Bound must not be used after it. model() and reports() need a
// root; `control` is null whenever `root` is, so asserting `control` covers both.
struct Bound {
    QQuickItem* root = nullptr;
    QQuickItem* control = nullptr;
    double model() const { return root->property("model").toDouble(); }
    int reports() const { return root->property("reports").toInt(); }
};

// ASSERT_TRUE can't be used in a function that returns a value, so a failure is recorded with
// EXPECT_TRUE and the caller has to assert `control` before going on.
Bound make(QmlHarness& qml, const QByteArray& body) {
    QString errors;
    Bound made;
    made.root = qml.create(body, &errors);
    EXPECT_TRUE(made.root) << errors.toStdString();
    if (!made.root)
        return made;
    made.control = findItem(made.root, QStringLiteral("control"));
    // The size counts only for a harness's first window; a second call with the same harness puts
    // its root into the existing one.
    qml.settle(made.root, QSize(300, 100));
    made.root->window()->requestActivate();
    return made;
}

// One key on a control, from a value to what it reports (nothing when it stays put).
struct KeyCase {
    const char* name;
    const char* control;
    double value;
    Qt::Key key;
    std::optional<double> reported;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ValueKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ValueKeys, StepToTheNeighbouringValueOfTheRange) {
    const KeyCase& c = GetParam();
    QmlHarness qml;
    Bound b = make(qml, bound(c.control, c.value));
    ASSERT_TRUE(b.control);
    b.control->forceActiveFocus();
    ASSERT_TRUE(b.control->hasActiveFocus());
    // Press and release together must give one report, so the release may not report again.
    QTest::keyClick(b.control->window(), c.key);
    if (c.reported) {
        EXPECT_EQ(b.reports(), 1);
        // Exactly: a value of the range, without the noise of a binary sum.
        EXPECT_EQ(b.model(), *c.reported);
        // The path is onMoved, then the model, then the `value` binding back into the control.
        EXPECT_EQ(b.control->property("value").toDouble(), *c.reported) << "the control no longer follows its model";
    } else {
        EXPECT_EQ(b.reports(), 0);
        EXPECT_EQ(b.model(), c.value);
    }
}

constexpr const char* kTenths = "ThemedSlider { from: 0; to: 1; stepSize: 0.1 }";
constexpr const char* kOpacity = "ThemedSlider { from: 0.2; to: 1; stepSize: 0.05 }";
// 0.3 does not divide the range: the steps are 0, 0.3, 0.6 and 0.9, and the last move, up to 1, is
// a short one.
constexpr const char* kOddEnd = "ThemedSlider { from: 0; to: 1; stepSize: 0.3 }";
// No steps at all: a key is expected to move by a hundredth of the range, here 200 / 100 = 2.
constexpr const char* kSmooth = "ThemedSlider { from: 0; to: 200; stepSize: 0 }";
// The steps are the even numbers from 16, so 31 and 71 in the cases below lie between two of them.
constexpr const char* kPrompter = "ThemedStepper { from: 16; to: 72; stepSize: 2 }";
constexpr const char* kTextSize = "ThemedStepper { from: 12; to: 48; stepSize: 1 }";
constexpr const char* kHalves = "ThemedStepper { from: 0; to: 2; stepSize: 0.1 }";

// A value off the steps goes to the neighbouring step, not a full step on: 0.37 becomes 0.4 or
// 0.3, never 0.47. The sum 0.1 + 0.2 is slightly more than 0.3 but counts as 0.3, so Right leads
// to 0.4. A page is a tenth of the range: for kOpacity that is 0.08, and 0.2 + 0.08 = 0.28 snaps
// to 0.3. A value out of range counts as the nearest end first: 1.5 is taken as 1, and one step
// down gives 0.9.
INSTANTIATE_TEST_SUITE_P(
    Slider, ValueKeys,
    ::testing::Values(KeyCase{"rightAddsAStep", kTenths, 0.2, Qt::Key_Right, 0.3},
                      KeyCase{"upAddsAStep", kTenths, 0.7, Qt::Key_Up, 0.8},
                      KeyCase{"leftTakesAStep", kTenths, 0.3, Qt::Key_Left, 0.2},
                      KeyCase{"downTakesAStep", kOpacity, 0.35, Qt::Key_Down, 0.3},
                      KeyCase{"offStepGoesUpToTheNextStep", kTenths, 0.37, Qt::Key_Right, 0.4},
                      KeyCase{"offStepGoesDownToTheStepBelow", kTenths, 0.37, Qt::Key_Left, 0.3},
                      KeyCase{"noisyValueCountsAsItsStep", kTenths, 0.1 + 0.2, Qt::Key_Right, 0.4},
                      KeyCase{"stopsAtTheTop", kTenths, 1, Qt::Key_Right, std::nullopt},
                      KeyCase{"stopsAtTheBottom", kOpacity, 0.2, Qt::Key_Left, std::nullopt},
                      KeyCase{"theLastStepEndsAtAnOddEnd", kOddEnd, 0.9, Qt::Key_Right, 1},
                      KeyCase{"fromAnOddEndBackOnTheSteps", kOddEnd, 1, Qt::Key_Left, 0.9},
                      KeyCase{"pageUpMovesATenthAndSnaps", kOpacity, 0.2, Qt::Key_PageUp, 0.3},
                      KeyCase{"pageDownMovesATenth", kTenths, 0.5, Qt::Key_PageDown, 0.4},
                      KeyCase{"homeGoesToTheStart", kOpacity, 0.65, Qt::Key_Home, 0.2},
                      KeyCase{"endGoesToTheEnd", kOpacity, 0.65, Qt::Key_End, 1},
                      KeyCase{"withoutStepsAKeyMovesAHundredth", kSmooth, 50, Qt::Key_Right, 52},
                      KeyCase{"aValueOutOfRangeComesBackIn", kTenths, 1.5, Qt::Key_Left, 0.9},
                      KeyCase{"otherKeysDoNothing", kTenths, 0.5, Qt::Key_A, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The same rules on the stepper: 60 is taken as the top, 48, and a step down gives 47. In binary
// 0.2 + 0.1 is not the double written as 0.3, so tenthsAddWithoutNoise fails if the step is a bare
// addition.
INSTANTIATE_TEST_SUITE_P(
    Stepper, ValueKeys,
    ::testing::Values(KeyCase{"upAddsAStep", kPrompter, 30, Qt::Key_Up, 32},
                      KeyCase{"downTakesAStep", kPrompter, 30, Qt::Key_Down, 28},
                      KeyCase{"plusAdds", kTextSize, 18, Qt::Key_Plus, 19},
                      KeyCase{"minusTakes", kTextSize, 18, Qt::Key_Minus, 17},
                      KeyCase{"offStepGoesUpToTheNextStep", kPrompter, 31, Qt::Key_Up, 32},
                      KeyCase{"offStepGoesDownToTheStepBelow", kPrompter, 31, Qt::Key_Down, 30},
                      KeyCase{"tenthsAddWithoutNoise", kHalves, 0.2, Qt::Key_Up, 0.3},
                      KeyCase{"neverAboveTheTop", kPrompter, 72, Qt::Key_Up, std::nullopt},
                      KeyCase{"neverBelowTheBottom", kTextSize, 12, Qt::Key_Down, std::nullopt},
                      KeyCase{"aValueAboveTheTopComesBackIn", kTextSize, 60, Qt::Key_Down, 47}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a press on the slider puts the value; the slider is 130 wide with a 16 knob, so the
// knob's centre travels from 8 to 122.
struct PressCase {
    const char* name;
    // In the slider's own coordinates.
    double x;
    double reported;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class SliderPresses : public ::testing::TestWithParam<PressCase> {};

TEST_P(SliderPresses, PutTheKnobUnderThePointerOnAStep) {
    const PressCase& c = GetParam();
    QmlHarness qml;
    // 0.6 is not among the expected results, so a press that does nothing fails in every case.
    Bound b = make(qml, bound(kOpacity, 0.6));
    ASSERT_TRUE(b.control);
    // The control sits at (10, 10) in its root, so x 38 becomes 48 in the window.
    const QPoint at = b.control->mapToScene(QPointF(c.x, 10)).toPoint();
    QTest::mouseClick(b.control->window(), Qt::LeftButton, {}, at);
    EXPECT_EQ(b.model(), c.reported);
    EXPECT_TRUE(b.control->hasActiveFocus());
}

// The ends of the knob's travel stand for 0.2 and 1, and presses beyond them, at 0 and 128, give
// the same ends.
INSTANTIATE_TEST_SUITE_P(Cases, SliderPresses,
                         ::testing::Values(PressCase{"start", 8, 0.2}, PressCase{"leftOfTheTrack", 0, 0.2},
                                           PressCase{"end", 122, 1}, PressCase{"rightOfTheTrack", 128, 1},
                                           // 0.2 + 0.8 * 30/114 = 0.41: nearest step 0.4
                                           PressCase{"snapsDown", 38, 0.4},
                                           // 0.2 + 0.8 * 34/114 = 0.439: nearest step 0.45
                                           PressCase{"snapsUp", 42, 0.45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThemedSlider, ADragReportsEachNewStepOnceAndEndsUnderThePointer) {
    QmlHarness qml;
    Bound b = make(qml, bound(kTenths, 0));
    ASSERT_TRUE(b.control);
    QQuickWindow* window = b.control->window();
    const auto at = [&](double x) { return b.control->mapToScene(QPointF(x, 10)).toPoint(); };
    QTest::mousePress(window, Qt::LeftButton, {}, at(8));
    EXPECT_EQ(b.reports(), 0) << "a press where the knob already stands reports nothing";
    // 114 across ten steps: a pixel at a time reports every step once.
    for (int x = 9; x <= 65; ++x)
        QTest::mouseMove(window, at(x));
    // The pointer is 57 of 114 pixels along, which is 0.5. Steps are 11.4 pixels apart, so of the
    // 57 moves five reach a new step and the other 52 must stay silent.
    EXPECT_EQ(b.reports(), 5);
    EXPECT_EQ(b.model(), 0.5);
    // Off the control, the drag goes on and stops at the end.
    QTest::mouseMove(window, at(260));
    // x 260 is far past the slider's 130 but, at 270, still inside the 300 wide window.
    QTest::mouseRelease(window, Qt::LeftButton, {}, at(260));
    EXPECT_EQ(b.model(), 1);
}

TEST(ThemedSlider, TheKnobFollowsAValueFromElsewhere) {
    QmlHarness qml;
    Bound b = make(qml, bound(kOpacity, 0.2));
    ASSERT_TRUE(b.control);
    QQuickItem* knob = findItem(b.control, QStringLiteral("sliderKnob"));
    ASSERT_TRUE(knob);
    EXPECT_DOUBLE_EQ(knob->x(), 0);
    b.root->setProperty("model", 0.6);
    // The knob's x is its left edge, so it runs from 0 to 114: (0.6 - 0.2) / 0.8 is half the
    // range, and half of 114 is 57.
    EXPECT_DOUBLE_EQ(knob->x(), 57);
    b.root->setProperty("model", 1.0);
    EXPECT_DOUBLE_EQ(knob->x(), 114);
    // A key after the change starts from the new value: the binding held.
    b.control->forceActiveFocus();
    QTest::keyClick(b.control->window(), Qt::Key_Left);
    EXPECT_EQ(b.model(), 0.95);
    // The control has reported a key by now. Had it assigned its own `value` on the way, the
    // binding would be gone and this change would not reach it.
    b.root->setProperty("model", 0.4);
    EXPECT_EQ(b.control->property("value").toDouble(), 0.4);
}

// The stepper's halves: "−" lies at x 0...22, "+" at 23...45.
struct ClickCase {
    const char* name;
    // The objectName of the half to click.
    const char* half;
    double value;
    std::optional<double> reported;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class StepperClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(StepperClicks, StepWithinTheRange) {
    const ClickCase& c = GetParam();
    QmlHarness qml;
    Bound b = make(qml, bound(kPrompter, c.value));
    ASSERT_TRUE(b.control);
    QQuickItem* half = findItem(b.control, QString::fromLatin1(c.half));
    ASSERT_TRUE(half);
    QTest::mouseClick(b.control->window(), Qt::LeftButton, {},
                      half->mapToScene(QPointF(half->width() / 2, half->height() / 2)).toPoint());
    EXPECT_EQ(b.reports(), c.reported ? 1 : 0);
    // At an end nothing is reported, and the model must keep the value it started with.
    EXPECT_EQ(b.model(), c.reported.value_or(c.value));
}

// From 71 the next step is 72, which is also the top, so the model moves by 1 and not by 2.
INSTANTIATE_TEST_SUITE_P(Cases, StepperClicks,
                         ::testing::Values(ClickCase{"plus", "stepUp", 30, 32}, ClickCase{"minus", "stepDown", 30, 28},
                                           ClickCase{"plusAtTheTop", "stepUp", 72, std::nullopt},
                                           ClickCase{"minusAtTheBottom", "stepDown", 16, std::nullopt},
                                           ClickCase{"plusJustBelowTheTop", "stepUp", 71, 72}),
                         [](const auto& info) { return std::string(info.param.name); });

// From 62 the press gives 64, and the repeats must go on through 66, 68 and 70 to 72.
TEST(ThemedStepper, HoldingAHalfRepeatsTheStepUpToTheEnd) {
    QmlHarness qml;
    Bound b = make(qml, bound(kPrompter, 62));
    ASSERT_TRUE(b.control);
    QQuickItem* up = findItem(b.control, QStringLiteral("stepUp"));
    ASSERT_TRUE(up);
    QQuickWindow* window = b.control->window();
    const QPoint at = up->mapToScene(QPointF(11, 12)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    EXPECT_EQ(b.model(), 64) << "the press itself steps once";
    // qWaitFor runs the event loop while it waits, which lets the repeats happen, and returns as
    // soon as 72 is reached; the 5000 ms are spent only on a failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.model() == 72; }, 5000)) << "holding stopped at " << b.model();
    // Taken at the top with the button still down, so a repeat that reported 72 again would show
    // up in the comparison below.
    const int reports = b.reports();
    QTest::qWait(200);  // held at the end: nothing more to report
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    EXPECT_EQ(b.reports(), reports);
    EXPECT_EQ(b.model(), 72);
}

struct DisabledCase {
    const char* name;
    const char* control;
};

void PrintTo(const DisabledCase& c, std::ostream* os) { *os << c.name; }

class DisabledValueControl : public ::testing::TestWithParam<DisabledCase> {};

TEST_P(DisabledValueControl, TakesNeitherClicksNorKeysNorTheFocus) {
    QmlHarness qml;
    // 30 lies well inside both ranges, so the absence of reports can't come from standing at an
    // end.
    Bound b = make(qml, bound(GetParam().control, 30, "enabled: false"));
    ASSERT_TRUE(b.control);
    QQuickWindow* window = b.control->window();
    // 2 falls on the stepper's minus half, 30 and 44 on its plus half, and 100 only on the slider.
    for (const double x : {2.0, 30.0, 44.0, 100.0})
        QTest::mouseClick(window, Qt::LeftButton, {}, b.control->mapToScene(QPointF(x, 10)).toPoint());
    // Asks for the focus outright, so the check below shows that a disabled control does not get
    // it even then.
    b.control->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_FALSE(b.control->hasActiveFocus());
    EXPECT_EQ(b.reports(), 0);
    // Only asks that the control looks dimmed, without fixing by how much.
    EXPECT_LT(b.control->opacity(), 1);
}

INSTANTIATE_TEST_SUITE_P(Controls, DisabledValueControl,
                         ::testing::Values(DisabledCase{"slider", "ThemedSlider { from: 0; to: 100; stepSize: 1 }"},
                                           DisabledCase{"stepper", "ThemedStepper { from: 0; to: 100; stepSize: 1 }"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValueControls, AScreenReaderReadsAndStepsThem) {
    QmlHarness qml;
    for (const char* control : {"ThemedSlider { from: 0.2; to: 1; stepSize: 0.05; label: \"Background opacity\"; "
                                "valueText: \"90%\" }",
                                "ThemedStepper { from: 16; to: 72; stepSize: 2; label: \"Background opacity\"; "
                                "valueText: \"90%\" }"}) {
        // 0.9 is within the slider's range but below the stepper's 16; either way one increase
        // must give one report. The second round shares the window with the first control, which
        // is harmless here because each control is queried directly and no pointer is used.
        Bound b = make(qml, bound(control, 0.9));
        ASSERT_TRUE(b.control);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(b.control);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Background opacity"));
        // `valueText` is a fixed text here, so the description must come from it and not from the
        // number.
        EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("90%"));
        EXPECT_TRUE(accessible->state().focusable);
        QAccessibleActionInterface* actions = accessible->actionInterface();
        ASSERT_TRUE(actions);
        actions->doAction(QAccessibleActionInterface::increaseAction());
        // Prints the QML text, which tells the two rounds apart.
        EXPECT_EQ(b.reports(), 1) << control;
    }
}

}  // namespace
}  // namespace mosk
