/*
 * Drives a ConfirmationSheet laid over a button in a shown window and checks its answers, its
 * keyboard handling and its look. SheetScene builds the QML scene, whose handlers turn the sheet's
 * signals into integer properties that the tests read back. The table-driven test focuses the
 * button below, opens the sheet, replays a list of keys and clicks, then compares the counters,
 * the visibility and the final focus. The other test opens the sheet as by mouse and checks texts,
 * colours and geometry. Positions are read only after opening, because that step also lays the
 * card out.
 */
#include "KeyboardFocus.h"
#include "QmlHarness.h"
#include "Theme.h"

#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include <ostream>
#include <vector>

namespace mosk {
namespace {

using test::findItem;
using test::QmlHarness;

// A button under a sheet that fills the scene; `accepted` and `canceled` count the sheet's
// answers, `pressedBelow` the clicks that reached the button under the cover.
constexpr const char* kScene = R"(Item {
    id: scene
    width: 360
    height: 300
    property int accepted: 0
    property int canceled: 0
    property int closings: 0
    property int pressedBelow: 0
    ThemedButton { objectName: "below"; x: 10; y: 250; title: "Below"; onClicked: scene.pressedBelow += 1 }
    ConfirmationSheet {
        objectName: "sheet"
        title: "Delete “Standup”?"
        message: "This can’t be undone."
        actionTitle: "Delete Note"
        onAccepted: scene.accepted += 1
        onCanceled: scene.canceled += 1
        onClosed: scene.closings += 1
    }
})";

class SheetScene {
public:
    // ASSERT macros cannot be used in a constructor, so a QML error is reported with EXPECT and
    // the tests check `root` themselves.
    SheetScene() {
        QString errors;
        root = qml.create(kScene, &errors);
        EXPECT_TRUE(root) << errors.toStdString();
        // The size repeats that of the root Item in kScene; the geometry test relies on the same
        // 360 by 300.
        qml.settle(root, QSize(360, 300));
        window = root->window();
        window->show();
        window->requestActivate();
        sheet = findItem(root, QStringLiteral("sheet"));
        below = findItem(root, QStringLiteral("below"));
    }
    // `byKeyboard` decides whether the button focused on opening shows its ring. The grabbed image
    // is thrown away: rendering is what settles the layout, and without it centreOf() could return
    // positions from before the sheet was laid out.
    void open(bool byKeyboard) {
        QMetaObject::invokeMethod(sheet, "open", Q_ARG(bool, byKeyboard));
        window->grabWindow();  // lays the card out
    }
    QQuickItem* item(const char* name) const { return findItem(root, QString::fromLatin1(name)); }
    // Gives a click position in scene coordinates: an item of 80 by 24 at (10, 250) yields (50,
    // 262). The name must exist in the scene, as the item is used unchecked.
    QPoint centreOf(const char* name) const {
        QQuickItem* it = item(name);
        return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint();
    }
    // A name that the scene does not declare also reads as 0, so the names must match the
    // properties in kScene exactly.
    int count(const char* name) const { return root->property(name).toInt(); }

    QmlHarness qml;
    QQuickItem* root = nullptr;
    QQuickWindow* window = nullptr;
    QQuickItem* sheet = nullptr;
    QQuickItem* below = nullptr;
};

// One user action. `key` counts only for Key and `target`, an objectName, only for Click; the
// other one keeps its neutral value.
struct Step {
    enum Kind { Key, Click };
    Kind kind;
    Qt::Key key = Qt::Key_unknown;
    const char* target = nullptr;
};

Step key(Qt::Key key) { return {Step::Key, key, nullptr}; }
Step click(const char* target) { return {Step::Click, Qt::Key_unknown, target}; }

// The expected counts are totals after the last step. Both 0 means that the sheet must still be
// open.
struct AnswerCase {
    const char* name;
    std::vector<Step> steps;
    int accepted;
    int canceled;
};

// GoogleTest finds this by argument type and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class SheetAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(SheetAnswers, OnlyTheActionButtonAccepts) {
    const AnswerCase& c = GetParam();
    SheetScene scene;
    ASSERT_TRUE(scene.root);
    // The Tab reason gives the button both the focus and a ring, so there is something to restore
    // when the sheet closes.
    scene.below->forceActiveFocus(Qt::TabFocusReason);
    scene.open(true);
    ASSERT_TRUE(scene.sheet->isVisible());
    // A click's position is worked out when its step runs, so it reflects what the earlier steps
    // did.
    for (const Step& step : c.steps) {
        if (step.kind == Step::Key)
            QTest::keyClick(scene.window, step.key);
        else
            QTest::mouseClick(scene.window, Qt::LeftButton, {}, scene.centreOf(step.target));
    }
    EXPECT_EQ(scene.count("accepted"), c.accepted);
    EXPECT_EQ(scene.count("canceled"), c.canceled);
    // With expected counts 1 and 0 the sheet must be hidden and closed once; with 0 and 0 it must
    // be visible and never closed.
    const bool answered = c.accepted + c.canceled > 0;
    EXPECT_EQ(scene.sheet->isVisible(), !answered);
    EXPECT_EQ(scene.count("closings"), answered ? 1 : 0);
    EXPECT_EQ(scene.count("pressedBelow"), 0) << "a key or a click reached the button under the sheet";
    if (answered) {
        // The keyboard is back where it was, with its ring.
        EXPECT_TRUE(scene.below->hasActiveFocus());
        EXPECT_TRUE(qobject_cast<KeyboardFocus*>(qmlAttachedPropertiesObject<KeyboardFocus>(scene.below))->shown());
    }
}

// Cancel has the focus at the start, so one Tab or one Shift+Tab reaches the action button, and
// two Tabs come back to Cancel: Tab, Tab, Space therefore cancels. The names become test names, so
// they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetAnswers,
    ::testing::Values(AnswerCase{"escape", {key(Qt::Key_Escape)}, 0, 1},
                      AnswerCase{"cancelButton", {click("sheetCancel")}, 0, 1},
                      AnswerCase{"returnPressesTheDefaultCancel", {key(Qt::Key_Return)}, 0, 1},
                      AnswerCase{"spaceOnCancel", {key(Qt::Key_Space)}, 0, 1},
                      AnswerCase{"actionButton", {click("sheetAction")}, 1, 0},
                      AnswerCase{"tabThenSpace", {key(Qt::Key_Tab), key(Qt::Key_Space)}, 1, 0},
                      AnswerCase{"shiftTabThenSpace", {key(Qt::Key_Backtab), key(Qt::Key_Space)}, 1, 0},
                      AnswerCase{"tabGoesRoundTheTwoButtons",
                                 {key(Qt::Key_Tab), key(Qt::Key_Tab), key(Qt::Key_Space)},
                                 0,
                                 1},
                      AnswerCase{"returnOnTheActionButtonIsNotAConfirmation", {key(Qt::Key_Tab), key(Qt::Key_Return)},
                                 0,
                                 0},
                      AnswerCase{"otherKeysStayInTheSheet", {key(Qt::Key_A), key(Qt::Key_Down)}, 0, 0},
                      AnswerCase{"aClickOnTheCoverDoesNothing", {click("sheetCover")}, 0, 0},
                      AnswerCase{"aClickOnAButtonUnderTheCoverDoesNothing", {click("below")}, 0, 0},
                      AnswerCase{"escapeAfterTheFirstAnswerIsNoSecond",
                                 {click("sheetAction"), key(Qt::Key_Escape)},
                                 1,
                                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfirmationSheet, ShowsItsTextsWithADestructiveActionInThePalette) {
    for (const bool dark : {false, true}) {
        SheetScene scene;
        ASSERT_TRUE(scene.root);
        // The expected colours below are read from the same theme, so they hold in either
        // appearance.
        scene.qml.theme().setAppearance(dark ? Theme::Appearance::Dark : Theme::Appearance::System);
        scene.open(false);
        EXPECT_EQ(scene.item("sheetTitle")->property("text").toString(), QStringLiteral("Delete “Standup”?"));
        EXPECT_EQ(scene.item("sheetMessage")->property("text").toString(), QStringLiteral("This can’t be undone."));
        // Both buttons contain a "buttonLabel", so the search starts at the button and not at the
        // root.
        EXPECT_EQ(findItem(scene.item("sheetAction"), QStringLiteral("buttonLabel"))->property("color").value<QColor>(),
                  scene.qml.theme().live());
        EXPECT_EQ(findItem(scene.item("sheetCancel"), QStringLiteral("buttonLabel"))->property("color").value<QColor>(),
                  scene.qml.theme().text());
        // Opened by the mouse, Cancel has the keyboard without a ring.
        EXPECT_TRUE(scene.item("sheetCancel")->hasActiveFocus());
        EXPECT_FALSE(findItem(scene.item("sheetCancel"), QStringLiteral("focusRing"))->isVisible());
        // The card lies inside the sheet's area.
        QQuickItem* card = scene.item("sheetCard");
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        EXPECT_TRUE(QRectF(0, 0, 360, 300).contains(cardRect));
        // A card squeezed to a few pixels would still lie inside the sheet; the minimum height
        // rules that out.
        EXPECT_GT(cardRect.height(), 60);
    }
}

}  // namespace
}  // namespace mosk
