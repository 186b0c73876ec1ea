/*
 * Drives a QML menu with simulated keys and mouse events, then checks what was chosen, whether the
 * menu is still open and how it looks. MenuScene loads the scene and shows its host window; open()
 * then has to run before anything touches the menu's own window, because that window is looked up
 * there. Results come back through QML properties: the item handlers write `chosen`, the close
 * handler raises `closings`, and the tests read both. Tables of cases feed the key, click and
 * placement tests. The placement test needs no scene, since it passes plain rectangles to a static
 * function.
 */
#include "MenuWindow.h"
#include "QmlHarness.h"
#include "Theme.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlProperty>
#include <QSignalSpy>
#include <QTest>

#include <ostream>
#include <vector>

namespace mosk {
namespace {

using test::findItem;
using test::QmlHarness;

// A button with a menu of every kind of entry: a section, a plain item, a disabled one, a
// separator, a destructive one with a check mark, and an item the model made. `chosen` names
// the last item run.
constexpr const char* kScene = R"(import QtQml.Models
Item {
    id: scene
    width: 300
    height: 200
    property string chosen
    property int closings: 0
    PlainButton { objectName: "opener"; x: 20; y: 20; width: 60; height: 24 }
    ThemedMenu {
        objectName: "menu"
        onClosed: scene.closings += 1
        ThemedMenuSection { title: "Note" }
        ThemedMenuItem { text: "Open"; onTriggered: scene.chosen = "Open" }
        ThemedMenuItem { text: "Present"; enabled: false; onTriggered: scene.chosen = "Present" }
        ThemedMenuSeparator {}
        ThemedMenuItem { text: "Delete Note…"; role: "destructive"; checkable: true; checked: true; onTriggered: scene.chosen = "Delete" }
        Instantiator {
            model: ["Made"]
            delegate: ThemedMenuItem { required property string modelData; text: modelData; onTriggered: scene.chosen = modelData }
        }
    }
})";

// The entries as shown: 0 section, 1 Open, 2 Present (disabled), 3 separator, 4 Delete, 5 Made.
constexpr int kOpen = 1;
// These are positions among all entries, section and separator included. An entry inserted into
// kScene shifts the constants after it, and also the bare 0 and 3 that the tests use for the
// section and the separator.
constexpr int kPresent = 2;
constexpr int kDelete = 4;
constexpr int kMade = 5;

// One loaded scene with handles to its parts. Each test makes its own, so a choice or a closing
// counted in one case cannot leak into the next.
class MenuScene {
public:
    MenuScene() {
        QString errors;
        root = qml.create(kScene, &errors);
        EXPECT_TRUE(root) << errors.toStdString();
        qml.settle(root);
        host = root->window();
        // The host is shown and asks for activation before a menu opens, so the menu appears over
        // a window that can already hold the keyboard.
        host->show();
        host->requestActivate();
        menu = findItem(root, QStringLiteral("menu"));
        opener = findItem(root, QStringLiteral("opener"));
    }
    // Calls the menu's function by name, so a wrong name or argument type shows up at run time,
    // not when compiling. With byKeyboard true the first enabled item starts highlighted; with
    // false nothing is, and the current index is -1.
    void open(bool byKeyboard) {
        QMetaObject::invokeMethod(menu, "popupBelow", Q_ARG(QQuickItem*, opener), Q_ARG(bool, false),
                                  Q_ARG(bool, byKeyboard));
        // Read after the popup call. The cast gives null if the property holds no MenuWindow,
        // which is why tests assert on `window` before sending it keys.
        window = qobject_cast<MenuWindow*>(menu->property("window").value<QObject*>());
    }
    bool opened() const { return menu->property("opened").toBool(); }
    int current() const { return menu->property("currentIndex").toInt(); }
    QString chosen() const { return root->property("chosen").toString(); }
    // The entries live in the menu's window, not under `root`, so the search starts at that
    // window's content item. Before open() there is no window to search and the result is null.
    QQuickItem* entry(int index) const {
        return window ? findItem(window->contentItem(), QStringLiteral("menuEntry%1").arg(index)) : nullptr;
    }
    // The point is in the coordinates of the menu's window, so events using it must go to `window`
    // and not to `host`. The menu has to be open and the index has to exist, as the item is used
    // unchecked.
    QPoint centreOf(int index) const {
        QQuickItem* item = entry(index);
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Declared first and therefore destroyed last. The raw pointers below are plain handles that
    // this class does not delete.
    QmlHarness qml;
    QQuickItem* root = nullptr;
    QQuickWindow* host = nullptr;
    QQuickItem* menu = nullptr;
    QQuickItem* opener = nullptr;
    MenuWindow* window = nullptr;
};

// One run of keys and its outcome. An empty `chosen` means no item ran; `current` can be left out
// for cases that close the menu, because it is not compared then.
struct KeyCase {
    const char* name;
    bool byKeyboard;
    std::vector<Qt::Key> keys;
    const char* chosen;
    bool staysOpen;
    // The highlighted entry after the keys, while the menu stays open.
    int current = -1;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of KeyCase. Without
// it a failure would print the struct as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MenuKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MenuKeys, MoveOverTheEnabledItemsAndChooseOrClose) {
    const KeyCase& c = GetParam();
    MenuScene scene;
    ASSERT_TRUE(scene.root);
    scene.open(c.byKeyboard);
    ASSERT_TRUE(scene.window);
    ASSERT_TRUE(scene.opened());
    // The keys build on each other. For Down, Return after a mouse opening, the index goes from -1
    // to 1, then Return runs entry 1: `chosen` becomes "Open", the window hides and `closings`
    // becomes 1.
    for (Qt::Key key : c.keys)
        QTest::keyClick(scene.window, key);
    EXPECT_EQ(scene.chosen(), QString::fromUtf8(c.chosen));
    EXPECT_EQ(scene.opened(), c.staysOpen);
    EXPECT_EQ(scene.window->isVisible(), c.staysOpen);
    // An exact count, so a menu that reported its closing twice would fail as well as one that
    // never reported it.
    EXPECT_EQ(scene.root->property("closings").toInt(), c.staysOpen ? 0 : 1);
    if (c.staysOpen) {
        EXPECT_EQ(scene.current(), c.current);
    }
}

// From Open (1), Down passes the disabled 2 and the separator 3 and lands on 4. End goes to 5,
// from where Down wraps to 1; Up with nothing highlighted goes to 5 too. The letter P matches only
// the disabled Present, so the highlight stays at 1. The last argument turns each name into part
// of the test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    ::testing::Values(
        KeyCase{"openedByMouseHighlightsNothing", false, {}, "", true, -1},
        KeyCase{"openedByKeyboardHighlightsTheFirstItem", true, {}, "", true, kOpen},
        KeyCase{"downThenReturn", false, {Qt::Key_Down, Qt::Key_Return}, "Open", false},
        KeyCase{"enter", true, {Qt::Key_Enter}, "Open", false},
        KeyCase{"space", true, {Qt::Key_Space}, "Open", false},
        KeyCase{"downSkipsTheDisabledItemAndTheSeparator", true, {Qt::Key_Down}, "", true, kDelete},
        KeyCase{"destructiveItemIsChosenLikeAnother", true, {Qt::Key_Down, Qt::Key_Return}, "Delete", false},
        KeyCase{"upFromNothingWrapsToTheLast", false, {Qt::Key_Up}, "", true, kMade},
        KeyCase{"downWrapsToTheFirst", true, {Qt::Key_End, Qt::Key_Down}, "", true, kOpen},
        KeyCase{"home", false, {Qt::Key_End, Qt::Key_Home}, "", true, kOpen},
        KeyCase{"aLetterJumpsToTheItemItStarts", false, {Qt::Key_M, Qt::Key_Return}, "Made", false},
        KeyCase{"aLetterOfADisabledItemGoesNowhere", true, {Qt::Key_P}, "", true, kOpen},
        KeyCase{"returnWithNothingHighlightedChoosesNothing", false, {Qt::Key_Return}, "", true, -1},
        KeyCase{"escapeClosesWithoutAChoice", true, {Qt::Key_Down, Qt::Key_Escape}, "", false},
        KeyCase{"tabDoesNothing", true, {Qt::Key_Tab}, "", true, kOpen}),
    [](const auto& info) { return std::string(info.param.name); });

// The button under the menu gets the focus first, so it would be clicked by Space if the menu let
// the key through.
TEST(ThemedMenu, KeysTypedIntoTheWindowWithTheKeyboardComeToTheMenu) {
    MenuScene scene;
    ASSERT_TRUE(scene.root);
    scene.opener->forceActiveFocus();
    scene.open(true);
    // On X11 the window with the keyboard keeps it (the menu's window takes no focus); the
    // offscreen platform activates every window it shows.
    scene.host->requestActivate();
    // Activation arrives through the event loop, so the test waits for it; keys sent earlier could
    // find another window focused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == scene.host; }));
    // The string form of the signal is needed because `opener` is held as a QQuickItem pointer, a
    // type that declares no clicked signal.
    QSignalSpy clicked(scene.opener, SIGNAL(clicked()));
    // The window that had the keyboard keeps it, but its keys are the menu's while it is open.
    QTest::keyClick(scene.host, Qt::Key_Down);
    EXPECT_EQ(scene.current(), kDelete);
    QTest::keyClick(scene.host, Qt::Key_Space);
    EXPECT_EQ(scene.chosen(), QStringLiteral("Delete"));
    EXPECT_EQ(clicked.count(), 0) << "the key reached the button under the menu";
    // Closed, the menu leaves the keyboard where it was and no longer takes its keys.
    EXPECT_TRUE(scene.opener->hasActiveFocus());
    // The same key as before now reaches the button, which also shows that the zero count above
    // was not due to a button that ignores Space.
    QTest::keyClick(scene.host, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
}

// One click and its outcome; as with the keys, an empty `chosen` means that no item ran.
struct ClickCase {
    const char* name;
    int entry;  // -1: a press outside the menu
    const char* chosen;
    bool staysOpen;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class MenuClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(MenuClicks, ChooseAnEnabledItemOrCloseOutside) {
    const ClickCase& c = GetParam();
    MenuScene scene;
    ASSERT_TRUE(scene.root);
    scene.open(false);
    ASSERT_TRUE(scene.window);
    // The outside point lies 30 left of the menu's window and 40 below its bottom edge. It is
    // still sent to that window, with coordinates beyond its bounds.
    const QPoint at = c.entry >= 0 ? scene.centreOf(c.entry) : QPoint(-30, scene.window->height() + 40);
    // The pointer moves there first, so the entry sees a hover before the press.
    QTest::mouseMove(scene.window, at);
    QTest::mouseClick(scene.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(scene.chosen(), QString::fromUtf8(c.chosen));
    EXPECT_EQ(scene.opened(), c.staysOpen);
    EXPECT_EQ(scene.window->isVisible(), c.staysOpen);
}

// Entries that cannot run (disabled item, separator, section) leave the menu open, while a press
// outside closes it with nothing chosen.
INSTANTIATE_TEST_SUITE_P(Cases, MenuClicks,
                         ::testing::Values(ClickCase{"item", kOpen, "Open", false},
                                           ClickCase{"destructiveItem", kDelete, "Delete", false},
                                           ClickCase{"madeByTheModel", kMade, "Made", false},
                                           ClickCase{"disabledItem", kPresent, "", true},
                                           ClickCase{"separator", 3, "", true},
                                           ClickCase{"section", 0, "", true},
                                           ClickCase{"outside", -1, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThemedMenu, APressInTheWindowItBelongsToClosesIt) {
    MenuScene scene;
    ASSERT_TRUE(scene.root);
    scene.open(false);
    QSignalSpy clicked(scene.opener, SIGNAL(clicked()));
    // The button covers x 20 to 80 and y 20 to 44, so this point is well clear of it and hits the
    // bare scene.
    QTest::mouseClick(scene.host, Qt::LeftButton, {}, QPoint(250, 150));
    EXPECT_FALSE(scene.opened());
    EXPECT_FALSE(scene.window->isVisible());
    EXPECT_EQ(scene.chosen(), QString());
}

TEST(ThemedMenu, TheWindowItBelongsToGoingAwayClosesIt) {
    MenuScene scene;
    ASSERT_TRUE(scene.root);
    scene.open(false);
    // Hiding keeps the host and the scene alive, so the menu's state can still be read afterwards.
    scene.host->hide();
    EXPECT_FALSE(scene.opened());
    EXPECT_FALSE(scene.window->isVisible());
}

TEST(ThemedMenu, HoverHighlightsEnabledItemsOnly) {
    MenuScene scene;
    ASSERT_TRUE(scene.root);
    scene.open(false);
    // The pointer comes in over the section's title, then goes down.
    QTest::mouseMove(scene.window, scene.centreOf(0));
    QTest::mouseMove(scene.window, scene.centreOf(kDelete));
    EXPECT_EQ(scene.current(), kDelete);
    // Moving onto a disabled item clears the highlight instead of leaving it on Delete.
    QTest::mouseMove(scene.window, scene.centreOf(kPresent));
    EXPECT_EQ(scene.current(), -1);
}

// What each kind of entry draws, in both appearances.
TEST(ThemedMenu, DrawsDestructiveDisabledCheckedAndHighlightedItemsInThePalette) {
    // A fresh scene for each appearance, because the keys sent further down leave a highlight
    // behind. The appearance is set before the menu opens.
    for (const bool dark : {false, true}) {
        MenuScene scene;
        ASSERT_TRUE(scene.root);
        scene.qml.theme().setAppearance(dark ? Theme::Appearance::Dark : Theme::Appearance::System);
        const Theme& theme = scene.qml.theme();
        scene.open(false);
        // Looks the colour up at each call, so the same helper serves before and after the
        // highlight moves.
        const auto textColour = [&](int index) {
            return findItem(scene.entry(index), QStringLiteral("menuEntryText"))->property("color").value<QColor>();
        };
        // isVisible() also depends on the parents being visible, so this is meaningful only while
        // the menu is open.
        const auto shows = [&](int index, const char* name) {
            return findItem(scene.entry(index), QString::fromLatin1(name))->isVisible();
        };
        EXPECT_EQ(textColour(kOpen), theme.text());
        EXPECT_EQ(textColour(kPresent), theme.tertiaryText());
        EXPECT_EQ(textColour(kDelete), theme.live());
        EXPECT_TRUE(shows(kDelete, "menuCheckMark"));
        EXPECT_FALSE(shows(kOpen, "menuCheckMark"));
        EXPECT_TRUE(shows(3, "menuSeparator"));
        EXPECT_FALSE(shows(0, "menuSeparator")) << "a section at the top needs no hairline";
        // Every text starts after the check marks' column.
        EXPECT_EQ(findItem(scene.entry(kOpen), QStringLiteral("menuEntryText"))->x(),
                  findItem(scene.entry(kDelete), QStringLiteral("menuEntryText"))->x());

        // Opened by mouse, the menu starts at -1: this Down highlights Open (1), and the next one
        // below goes to Delete (4).
        QTest::keyClick(scene.window, Qt::Key_Down);
        QQuickItem* highlight = findItem(scene.entry(kOpen), QStringLiteral("menuHighlight"));
        EXPECT_TRUE(highlight->isVisible());
        EXPECT_EQ(highlight->property("color").value<QColor>(), theme.accent());
        EXPECT_EQ(textColour(kOpen), QColor(Qt::white));
        QTest::keyClick(scene.window, Qt::Key_Down);
        EXPECT_FALSE(highlight->isVisible());
        // A destructive item is highlighted in its own text colour instead of the accent, so its
        // text has to turn white to stay readable.
        EXPECT_EQ(findItem(scene.entry(kDelete), QStringLiteral("menuHighlight"))->property("color").value<QColor>(),
                  theme.live());
        EXPECT_EQ(textColour(kDelete), QColor(Qt::white));
    }
}

TEST(ThemedMenu, IsAsWideAsItsWidestItemAndAsHighAsItsEntries) {
    MenuScene scene;
    ASSERT_TRUE(scene.root);
    scene.open(false);
    // Section 20, four items of 24, a separator of 9, and 5 above and below.
    EXPECT_EQ(scene.window->height(), 20 + 4 * 24 + 9 + 10);
    EXPECT_GE(scene.window->width(), 170);
    QQuickItem* widest = findItem(scene.entry(kDelete), QStringLiteral("menuEntryText"));
    // The longest text must end at least 5 before the right edge, so it is neither cut off nor
    // touching the border.
    EXPECT_LE(widest->x() + widest->width(), scene.window->width() - 5);
}

// An anchor rectangle and the top left corner expected for the menu. An anchor of zero size stands
// for a point; alignRight lines up the right edges instead of the left ones.
struct PlacementCase {
    const char* name;
    QRect anchor;
    bool alignRight;
    QPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class MenuPlacement : public ::testing::TestWithParam<PlacementCase> {};

// A menu of 160 x 100 on a screen whose usable area is 0,30 1600 x 970.
TEST_P(MenuPlacement, StaysOnTheScreenNextToItsAnchor) {
    const PlacementCase& c = GetParam();
    const QRect area(0, 30, 1600, 970);
    const QRect frame = MenuWindow::frameFor(QSize(160, 100), c.anchor, c.alignRight, area);
    EXPECT_EQ(frame.topLeft(), c.expected);
    EXPECT_EQ(frame.size(), QSize(160, 100));
    EXPECT_TRUE(area.contains(frame));
}

// Right-aligned: x = 400 + 26 - 160 = 266, y = 100 + 26 = 126. Near the bottom: 950 + 24 + 100 =
// 1074 passes 1000, so the menu goes above at 950 - 100 = 850. At the right edge x is held to 1600
// - 160 = 1440; at the left, 40 + 20 - 160 = -100 becomes 0. When neither side fits (1120 below,
// -40 above), y is 1000 - 100 = 900.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPlacement,
    ::testing::Values(PlacementCase{"belowAButton", {100, 100, 60, 24}, false, {100, 124}},
                      PlacementCase{"rightAlignedUnderAButton", {400, 100, 26, 26}, true, {266, 126}},
                      PlacementCase{"atAPoint", {500, 500, 0, 0}, false, {500, 500}},
                      PlacementCase{"aboveAButtonNearTheBottom", {100, 950, 60, 24}, false, {100, 850}},
                      PlacementCase{"pushedLeftAtTheRightEdge", {1550, 100, 0, 0}, false, {1440, 100}},
                      PlacementCase{"pushedRightAtTheLeftEdge", {40, 100, 20, 20}, true, {0, 120}},
                      PlacementCase{"asLowAsItFitsWhenNeitherFits", {100, 60, 0, 960}, false, {100, 900}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
