/*
 * Tests a drop-down picker by keyboard, mouse, model changes and accessibility. The QML scene
 * binds the picker's selection to a `model` string and writes each reported value back while
 * counting it, so a test can tell a real choice from a list that was just opened and closed.
 * make() loads a scene and fills a Picker, whose helpers read the state back through QML
 * properties and find rows by object name. Keys need the picker to have focus first, and rows are
 * looked up while the list is open.
 */
#include "QmlHarness.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <optional>
#include <ostream>
#include <vector>

namespace mosk {
namespace {

using test::findItem;
using test::QmlHarness;

// The fill picker as the share screen has it, bound to `model`: the selection reads it, each
// reported value is written back.
QByteArray fillPicker(const char* selection, const char* more = "") {
    // Builds the scene by splicing in the starting model and optional extra property lines for the
    // picker. The separator takes an index of its own: graphite 0, midnight 1, separator 2, forest
    // 3, silver 4. The "elsewhere" item asks for the focus, so the picker does not start with it.
    return QByteArray(R"(Item {
        property string model: ")") +
           selection + R"("
        property int reports: 0
        Item { objectName: "elsewhere"; focus: true }
        ThemedPicker {
            objectName: "picker"
            x: 20; y: 100
            label: "Fill with"
            options: [
                { value: "graphite", title: "Graphite", swatch: Qt.rgba(0.17, 0.17, 0.18, 1) },
                { value: "midnight", title: "Midnight", swatch: Qt.rgba(0.09, 0.13, 0.24, 1) },
                { separator: true },
                { value: "forest", title: "Forest", swatch: Qt.rgba(0.10, 0.20, 0.16, 1) },
                { value: "silver", title: "Silver", swatch: Qt.rgba(0.84, 0.85, 0.87, 1) }
            ]
            selection: parent.model
            onActivated: value => { parent.reports += 1; parent.model = value }
            )" + more + R"(
        }
    })";
}

// Handles to one loaded scene, which the harness passed to make() must outlive. The readers ask
// the QML objects afresh at each call.
struct Picker {
    QQuickItem* root = nullptr;
    QQuickItem* picker = nullptr;
    QString model() const { return root->property("model").toString(); }
    int reports() const { return root->property("reports").toInt(); }
    bool opened() const { return picker->property("opened").toBool(); }
    // The title shown on the closed control, which is empty when no option matches the model.
    QString face() const { return findItem(picker, QStringLiteral("pickerTitle"))->property("text").toString(); }
    QQuickWindow* window() const { return picker->window(); }
    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    // The row of option `index` in the open list (the list's items live in the window's overlay).
    QQuickItem* option(int index) const {
        return findItem(window()->contentItem(), QStringLiteral("pickerOption%1").arg(index));
    }
};

// Returns with `picker` null if the QML fails to load, so tests assert on `picker` before using
// the rest.
Picker make(QmlHarness& qml, const QByteArray& body) {
    QString errors;
    Picker made;
    made.root = qml.create(body, &errors);
    EXPECT_TRUE(made.root) << errors.toStdString();
    if (!made.root)
        return made;
    made.picker = findItem(made.root, QStringLiteral("picker"));
    qml.settle(made.root, QSize(300, 300));
    // Key events reach the focused item of an active window, hence the request before a test types
    // anything.
    made.root->window()->requestActivate();
    return made;
}

// Keys typed into the picker once it has the focus, and what they leave behind.
struct KeysCase {
    const char* name;
    const char* selection;
    std::vector<QString> keys;  // a key name (as QKeySequence reads it) or one letter
    const char* model;          // the model afterwards
    bool opened;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class PickerKeys : public ::testing::TestWithParam<KeysCase> {};

// Focuses the picker, types the keys of the case and compares model, report count, list and face
// with what is expected.
TEST_P(PickerKeys, OpenMoveAndChoose) {
    const KeysCase& c = GetParam();
    QmlHarness qml;
    Picker p = make(qml, fillPicker(c.selection));
    ASSERT_TRUE(p.picker);
    p.picker->forceActiveFocus();
    for (const QString& name : c.keys) {
        // Turns a name such as "Space" or "S" into a key code and modifiers, so the table can hold
        // plain strings.
        const QKeySequence sequence(name);
        QTest::keyClick(p.window(), static_cast<Qt::Key>(sequence[0].key()), sequence[0].keyboardModifiers());
    }
    EXPECT_EQ(p.model(), QString::fromLatin1(c.model));
    // One report if the model changed, none if it did not. Choosing the option that is already
    // selected must therefore stay silent, as in upStopsAtTheFirst.
    EXPECT_EQ(p.reports(), p.model() == QLatin1String(c.selection) ? 0 : 1);
    EXPECT_EQ(p.opened(), c.opened);
    EXPECT_TRUE(p.picker->hasActiveFocus() || !c.opened) << "the open list took the keyboard";
    // The titles are the values with a capital first letter, so "midnight" has to show "Midnight".
    // The value "nothing" matches no option and leaves the face empty.
    EXPECT_EQ(p.face(), p.model().isEmpty() || p.model() == QLatin1String("nothing")
                            ? QString()
                            : p.model().left(1).toUpper() + p.model().mid(1));
}

// From midnight (1), Down passes the separator at 2, so Return picks forest (3). Unlike a menu,
// the list does not wrap: Up at 0 stays at 0. Escape and Tab drop a moved highlight and keep the
// model. With no matching value the list opens on the first option, so Return alone gives
// graphite.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickerKeys,
    ::testing::Values(
        KeysCase{"spaceOpens", "graphite", {"Space"}, "graphite", true},
        KeysCase{"returnOpens", "graphite", {"Return"}, "graphite", true},
        KeysCase{"downOpensWithoutChoosing", "graphite", {"Down"}, "graphite", true},
        KeysCase{"downThenReturnChoosesTheNext", "graphite", {"Space", "Down", "Return"}, "midnight", false},
        KeysCase{"spaceChoosesToo", "midnight", {"Space", "Up", "Space"}, "graphite", false},
        KeysCase{"theSeparatorIsSkipped", "midnight", {"Space", "Down", "Return"}, "forest", false},
        KeysCase{"upStopsAtTheFirst", "graphite", {"Space", "Up", "Up", "Return"}, "graphite", false},
        KeysCase{"endGoesToTheLast", "graphite", {"Space", "End", "Return"}, "silver", false},
        KeysCase{"homeGoesToTheFirst", "silver", {"Space", "Home", "Return"}, "graphite", false},
        KeysCase{"aLetterFindsItsOption", "graphite", {"Space", "S", "Return"}, "silver", false},
        KeysCase{"escapeKeepsTheSelection", "graphite", {"Space", "Down", "Down", "Escape"}, "graphite", false},
        KeysCase{"tabClosesWithoutChoosing", "graphite", {"Space", "Down", "Tab"}, "graphite", false},
        KeysCase{"withNoMatchDownStartsAtTheFirst", "nothing", {"Space", "Return"}, "graphite", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThemedPicker, AClickOpensTheListWithTheSelectionOverTheFaceAndAClickOnARowChooses) {
    QmlHarness qml;
    Picker p = make(qml, fillPicker("forest"));
    ASSERT_TRUE(p.picker);
    QTest::mouseClick(p.window(), Qt::LeftButton, {}, p.centreOf(p.picker));
    ASSERT_TRUE(p.opened());
    EXPECT_TRUE(p.picker->hasActiveFocus());
    // Lets the opened list be laid out before the positions of its rows are measured.
    qml.settle(p.root);
    QQuickItem* selected = p.option(3);
    ASSERT_TRUE(selected);
    // The list is placed so that the selected row's middle lies over the face's middle, with 1
    // allowed for rounding. Forest is used because it is not the first row, so a list merely
    // aligned at its top would fail.
    EXPECT_NEAR(selected->mapToScene(QPointF(0, selected->height() / 2)).y(),
                p.picker->mapToScene(QPointF(0, p.picker->height() / 2)).y(), 1);
    EXPECT_EQ(p.model(), QStringLiteral("forest"));

    QTest::mouseMove(p.window(), p.centreOf(p.option(1)));
    EXPECT_EQ(p.picker->property("highlightedIndex").toInt(), 1) << "the highlight follows the pointer";
    // Row 1 is midnight: the click writes the model once, closes the list and changes the face.
    QTest::mouseClick(p.window(), Qt::LeftButton, {}, p.centreOf(p.option(1)));
    EXPECT_EQ(p.model(), QStringLiteral("midnight"));
    EXPECT_EQ(p.reports(), 1);
    EXPECT_FALSE(p.opened());
    EXPECT_EQ(p.face(), QStringLiteral("Midnight"));
}

TEST(ThemedPicker, APressOutsideOrOnTheFaceClosesTheListWithoutChoosing) {
    QmlHarness qml;
    Picker p = make(qml, fillPicker("graphite"));
    ASSERT_TRUE(p.picker);
    // The loop opens the list anew for each point, so the first round also shows that a closed
    // list can be opened again.
    for (const QPoint at : {QPoint(280, 280), p.centreOf(p.picker)}) {
        QTest::mouseClick(p.window(), Qt::LeftButton, {}, p.centreOf(p.picker));
        ASSERT_TRUE(p.opened());
        QTest::mouseClick(p.window(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(p.opened());
    }
    EXPECT_EQ(p.reports(), 0);
}

TEST(ThemedPicker, OtherButtonsNeitherOpenNorChoose) {
    QmlHarness qml;
    Picker p = make(qml, fillPicker("graphite"));
    ASSERT_TRUE(p.picker);
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(p.window(), button, {}, p.centreOf(p.picker));
        EXPECT_FALSE(p.opened());
    }
    QTest::mouseClick(p.window(), Qt::LeftButton, {}, p.centreOf(p.picker));
    qml.settle(p.root);
    // Silver (4) is not the selection, so a choice made by one of these buttons would show up in
    // the report count.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(p.window(), button, {}, p.centreOf(p.option(4)));
    EXPECT_EQ(p.reports(), 0);
}

TEST(ThemedPicker, DisabledItNeverOpens) {
    QmlHarness qml;
    // The extra line lands inside the picker, so the picker alone is disabled and not the scene
    // around it.
    Picker p = make(qml, fillPicker("graphite", "enabled: false"));
    ASSERT_TRUE(p.picker);
    QTest::mouseClick(p.window(), Qt::LeftButton, {}, p.centreOf(p.picker));
    // The keyboard is tried as well as the mouse, with focus requested so that the keys have their
    // best chance to open the list.
    p.picker->forceActiveFocus();
    QTest::keyClick(p.window(), Qt::Key_Space);
    QTest::keyClick(p.window(), Qt::Key_Down);
    EXPECT_FALSE(p.opened());
    EXPECT_EQ(p.reports(), 0);
    EXPECT_LT(p.picker->opacity(), 1);
}

TEST(ThemedPicker, FollowsItsModelAndShowsTheSelectedSwatch) {
    QmlHarness qml;
    Picker p = make(qml, fillPicker("graphite"));
    ASSERT_TRUE(p.picker);
    QQuickItem* swatch = findItem(p.picker, QStringLiteral("pickerSwatch"));
    ASSERT_TRUE(swatch);
    // Changes the model from outside, without the picker, to show that the face and the swatch
    // follow the binding.
    p.root->setProperty("model", QStringLiteral("silver"));
    EXPECT_EQ(p.face(), QStringLiteral("Silver"));
    EXPECT_EQ(swatch->property("color").value<QColor>(), QColor::fromRgbF(0.84f, 0.85f, 0.87f));
    // 14 × 14, outlined with a whole point of the separator colour.
    EXPECT_EQ(swatch->size(), QSizeF(14, 14));
    EXPECT_EQ(swatch->property("border").value<QObject*>()->property("width").toReal(), 1.0);
    // A choice after the change starts from the new selection: the binding held.
    p.picker->forceActiveFocus();
    // The list opens on silver (4), Up moves to forest (3) and Return chooses it. Had the binding
    // been lost, the start would be graphite and the result different.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Up, Qt::Key_Return})
        QTest::keyClick(p.window(), key);
    EXPECT_EQ(p.model(), QStringLiteral("forest"));
    // A value that no option has gives index -1 and an empty face instead of keeping the last
    // title.
    p.root->setProperty("model", QStringLiteral("unknown"));
    EXPECT_EQ(p.face(), QString());
    EXPECT_EQ(p.picker->property("selectedIndex").toInt(), -1);
}

TEST(ThemedPicker, IsAsWideAsItsWidestOption) {
    QmlHarness qml;
    Picker narrow = make(qml, fillPicker("silver"));
    ASSERT_TRUE(narrow.picker);
    // Measured with a short title selected, then compared after switching to a longer one. The
    // width must come from the options as a whole, or the controls around it would shift at each
    // choice.
    const qreal width = narrow.picker->implicitWidth();
    narrow.root->setProperty("model", QStringLiteral("midnight"));
    EXPECT_EQ(narrow.picker->implicitWidth(), width) << "the face changes width with the selection";
    QString errors;
    QQuickItem* plain = qml.create(R"(ThemedPicker {
        options: [{ value: 1, title: "Match System" }, { value: 2, title: "Always Dark" }]
        selection: 1
    })",
                                   &errors);
    ASSERT_TRUE(plain) << errors.toStdString();
    // These options carry no swatch, so the swatch item still exists but must be hidden.
    EXPECT_FALSE(findItem(plain, QStringLiteral("pickerSwatch"))->isVisible()) << "a swatch without swatches";
}

TEST(ThemedPicker, AScreenReaderReadsItsLabelAndValue) {
    QmlHarness qml;
    Picker p = make(qml, fillPicker("forest"));
    ASSERT_TRUE(p.picker);
    // Asks Qt for the same interface that assistive tools use. The label goes out as the name and
    // the chosen title as the description, so both can be read without opening the list.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(p.picker);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Fill with"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Forest"));
    EXPECT_TRUE(accessible->state().focusable);
}

}  // namespace
}  // namespace mosk
