/*
 * Renders the shell's root view at 440 by 580 over fake platform services and checks what it shows
 * in each state. The fixture builds the application on fakes, creates the scene from it and offers
 * helpers to change state and to read items by name. A test usually changes a service or a view
 * property, calls settle() so that bindings and layout catch up, and then reads the items. Tests
 * about animations read the drawn values early, while they are still on their way. The cases cover
 * the panel's frame, its toasts and problem line, screen changes and the header buttons.
 */
#include "../theme/QmlHarness.h"
#include "AppOnFakes.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlProperty>
#include <QQuickWindow>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace mosk {
namespace {

using test::findItem;
using test::QmlHarness;

// The shell's root view on the composition root's services over the platform fakes; what the
// features above the shell hand it (Control Mode's state, the selected tab) the test sets on
// the view, and it counts the New Note requests the view sends up.
constexpr const char* kRootOnServices = R"(
import Mosk.Shell
import Mosk.Settings
import Mosk.Protection
Item {
    width: 440; height: 580
    OverlayRootView {
        objectName: "root"
        anchors.fill: parent
        controller: OverlayController; navigator: Navigator; preferences: Preferences
        protection: CaptureProtection
        property int newNotes: 0
        onNewNoteWanted: newNotes++
    }
}
)";

using Screen = Navigator::Screen;
using Kind = Navigator::Kind;

// Base of the plain and the parameterised suites below. Every test gets its own application on
// fakes and its own scene, so nothing a test changes reaches the next one.
class RootViewFixture : public ::testing::Test {
protected:
    // The screen and compositor are set before the scene is created, so the view starts out with
    // them and the tests see no change left over from the setup. The fatal assertions stop a test
    // whose scene didn't load.
    void SetUp() override {
        m_app.screens.setScreens({{QStringLiteral("Display"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
        m_app.screens.setReduceMotion(true);
        m_app.windowSystem.compositor = true;
        m_app.controller.show();
        QString errors;
        m_scene = m_qml.create(kRootOnServices, &errors);
        ASSERT_TRUE(m_scene) << errors.toStdString();
        m_view = findItem(m_scene, QStringLiteral("root"));
        ASSERT_TRUE(m_view);
        settle();
    }

    // Searches the QObject tree and gives null for an unknown name.
    QObject* fake(const char* name) { return m_scene->findChild<QObject*>(QString::fromLatin1(name)); }
    // The assertion is fatal only for this helper: a failed write marks the test as failed and
    // returns here, but the test body carries on with the old value.
    void set(const char* object, const char* property, const QVariant& value) {
        ASSERT_TRUE(QQmlProperty::write(fake(object), QString::fromLatin1(property), value))
            << object << "." << property;
    }
    QVariant get(QObject* object, const char* property) {
        return QQmlProperty::read(object, QString::fromLatin1(property));
    }
    // The visual counterpart of fake(): it gives an item, for the checks on visibility and
    // geometry.
    QQuickItem* item(const char* name) { return findItem(m_scene, QString::fromLatin1(name)); }
    // Events are processed first so that pending changes reach the scene, then the scene is
    // brought up to date at the panel's size, and then the events which that caused are processed.
    // Dropping the last step could leave work queued by the frame undone when a test reads its
    // items.
    void settle() {
        QCoreApplication::processEvents();
        m_qml.settle(m_scene, QSize(440, 580));
        QCoreApplication::processEvents();
    }
    void setCompact(bool compact) {
        // The controller offers a toggle, so the state is compared first. Calling this twice with
        // the same value changes nothing.
        if (m_app.controller.isCompact() != compact)
            m_app.controller.toggleCompact();
    }
    // [home], then the screens given, as the user reaches them.
    void setStack(std::initializer_list<Screen> screens) {
        // A default Screen is home. Showing it first drops whatever the stack held, so each push
        // below starts from a known bottom.
        m_app.navigator.show(Screen{});
        for (const Screen& screen : screens)
            m_app.navigator.push(screen);
    }
    void flashToast() { m_app.controller.flash(QStringLiteral("display"), QStringLiteral("Only one display")); }

    // Declared before the harness, which is initialised from its services. Members are destroyed
    // in reverse, so the harness goes while those services still exist.
    test::AppOnFakes m_app;
    QmlHarness m_qml{m_app.services.qml()};
    QQuickItem* m_scene = nullptr;
    QQuickItem* m_view = nullptr;
};

// The rows of the table fill these fields by position, so a field that is moved or inserted
// silently changes the meaning of the bools in every row. The first five are the state to set up,
// the rest is what must show.
struct StateCase {
    const char* name;
    bool compact;
    bool clickThrough;
    bool protectionOn;
    bool toast;
    bool controlMode;
    // expectations
    bool strip;
    // Also the expectation for the resize corner, which has to appear and vanish together with the
    // content.
    bool content;
    bool toastShown;
    bool badge;
    // 16 for the expanded panel and 22 for the compact one.
    double radius;
    // The width the view aims for, 0.5 normally and 2 in control mode. It isn't the width drawn
    // while the border animates.
    double border;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter without a second testing::Test base, which the fixture
// already has.
class RootViewStates : public RootViewFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(RootViewStates, ShowsWhatTheStateAllows) {
    const StateCase& c = GetParam();
    // The toast is raised before the panel is made compact, so the compact row checks that a toast
    // already on show disappears. That row also has click-through on and protection off, and still
    // expects neither the badge nor the strip.
    m_app.controller.setClickThrough(c.clickThrough);
    if (c.toast)
        flashToast();
    setCompact(c.compact);
    m_app.protection.setEnabled(c.protectionOn);
    set("root", "controlModeActive", c.controlMode);
    settle();

    EXPECT_TRUE(item("header")->isVisible());
    EXPECT_EQ(item("visibleStrip")->isVisible(), c.strip);
    EXPECT_EQ(item("contentArea")->isVisible(), c.content);
    EXPECT_EQ(item("resizeCorner")->isVisible(), c.content);
    EXPECT_EQ(get(item("toastLayer"), "shown").toBool(), c.toastShown);
    EXPECT_EQ(get(item("clickThroughBadge"), "shown").toBool(), c.badge);
    EXPECT_DOUBLE_EQ(get(m_view, "cornerRadius").toDouble(), c.radius);
    EXPECT_DOUBLE_EQ(get(m_view, "borderWidth").toDouble(), c.border);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, RootViewStates,
    ::testing::Values(
        StateCase{"expandedProtected", false, false, true, false, false, false, true, false, false, 16, 0.5},
        StateCase{"expandedUnprotectedShowsStrip", false, false, false, false, false, true, true, false, false, 16,
                  0.5},
        StateCase{"compactShowsOnlyTheHeader", true, true, false, true, false, false, false, false, false, 22, 0.5},
        StateCase{"toastWhileExpanded", false, false, true, true, false, false, true, true, false, 16, 0.5},
        StateCase{"clickThroughBadge", false, true, true, false, false, false, true, false, true, 16, 0.5},
        StateCase{"controlModeBorder", false, false, true, false, true, false, true, false, false, 16, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootViewFixture, ControlModeBorderGrowsAndTakesTheAccentGradually) {
    QObject* border = item("panelBorder");
    ASSERT_TRUE(border);
    set("root", "controlModeActive", true);
    // Both start from where they were and move toward 2 points of accent over 0.2 s.
    EXPECT_DOUBLE_EQ(get(m_view, "borderWidth").toDouble(), 2);
    // The view's borderWidth is the target and is 2 at once, while the item's own border is still
    // near its start. There is no settle() before these reads, as it could let the animation
    // advance past 1.5.
    EXPECT_LT(QQmlProperty::read(border, QStringLiteral("border.width")).toDouble(), 1.5);
    EXPECT_NE(QQmlProperty::read(border, QStringLiteral("border.color")).value<QColor>(),
              get(m_view, "borderColor").value<QColor>());
}

// Increased contrast doubles the usual 0.5 to 1. Control mode takes precedence over it, so the
// width is then 2, not a sum or a product of the two.
TEST_F(RootViewFixture, IncreasedContrastWidensTheBorderOutsideControlMode) {
    ASSERT_TRUE(QQmlProperty::write(m_view, QStringLiteral("contrastIncreased"), true));
    EXPECT_DOUBLE_EQ(get(m_view, "borderWidth").toDouble(), 1);
    set("root", "controlModeActive", true);
    EXPECT_DOUBLE_EQ(get(m_view, "borderWidth").toDouble(), 2);
}

// Without a compositor there is no shadow: the edge is firmer until one starts.
TEST_F(RootViewFixture, WithoutACompositorTheEdgeIsFirmer) {
    // The values with a compositor are remembered rather than written out, so the later checks
    // hold for whatever hairline the theme uses: the width must become 1 and the opacity at least
    // double, and the width must return afterwards.
    const double hairline = get(m_view, "borderWidth").toDouble();
    const double hairlineAlpha = get(m_view, "borderColor").value<QColor>().alphaF();
    m_app.windowSystem.setCompositor(false);
    EXPECT_DOUBLE_EQ(get(m_view, "borderWidth").toDouble(), 1);
    EXPECT_GE(get(m_view, "borderColor").value<QColor>().alphaF(), 2 * hairlineAlpha);
    m_app.windowSystem.setCompositor(true);
    EXPECT_DOUBLE_EQ(get(m_view, "borderWidth").toDouble(), hairline);
}

// A screen that paints all of its area, as a web page does, reaches into the panel's bottom
// corners; what lies wholly outside the rounded shape must stay transparent.
TEST_F(RootViewFixture, ContentStaysInsideTheRoundedCorners) {
    QQuickItem* area = item("contentArea");
    ASSERT_TRUE(area);
    QQuickItem* mask = item("panelCornerMask");
    ASSERT_TRUE(mask);
    // Keeps the window's own background from painting behind the rounded corners, where it would
    // show up in both grabs.
    m_view->window()->setColor(Qt::transparent);
    // The first grab is the reference: no mask and no filling content. It must be taken before the
    // red page is added, because the later comparisons ask whether the page changed these pixels.
    mask->setVisible(false);
    const QImage bare = m_qml.settle(m_scene, QSize(440, 580)).convertToFormat(QImage::Format_ARGB32);
    mask->setVisible(true);

    QQmlComponent component(&m_qml.engine());
    component.setData("import QtQuick\nRectangle { color: \"#ff0000\" }", QUrl());
    // The unique_ptr remains the owner, since setParentItem() sets only the visual parent. The
    // page is thus destroyed at the end of the test, before the fixture takes the scene down.
    std::unique_ptr<QObject> fill(component.create());
    auto* page = qobject_cast<QQuickItem*>(fill.get());
    ASSERT_TRUE(page);
    page->setParentItem(area);
    // An item created this way has no size of its own, so it gets the area's size to reach into
    // both bottom corners.
    page->setSize(area->size());
    const QImage image = m_qml.settle(m_scene, QSize(440, 580)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(440, 580));

    // (Offscreen grabs have no alpha channel: what is transparent reads as the bare grab does.)
    for (const QPoint corner : {QPoint(0, 579), QPoint(439, 579), QPoint(9, 579), QPoint(0, 570)})
        EXPECT_EQ(image.pixel(corner), bare.pixel(corner))
            << "outside the corner at " << corner.x() << "," << corner.y();
    EXPECT_EQ(image.pixel(220, 575), qRgb(255, 0, 0)) << "the content still fills the inside";
    EXPECT_EQ(image.pixel(16, 570), qRgb(255, 0, 0)) << "up to the arc";
    // Where no content reaches, the mask changes nothing: the background and the border's
    // antialiased edge stay as drawn.
    for (const QPoint edge : {QPoint(0, 8), QPoint(2, 4), QPoint(3, 3), QPoint(4, 2), QPoint(8, 0), QPoint(439, 8),
                              QPoint(436, 3), QPoint(0, 16)})
        EXPECT_EQ(image.pixel(edge), bare.pixel(edge)) << "at " << edge.x() << "," << edge.y();
}

TEST_F(RootViewFixture, ToastRaisedWhileCompactShowsOnExpanding) {
    // Unlike the compact row of the state table, the toast here is raised when the panel is
    // already compact. It must be kept while hidden, not dropped, and appear with its text on
    // expanding.
    setCompact(true);
    flashToast();
    settle();
    EXPECT_FALSE(get(item("toastLayer"), "shown").toBool());
    setCompact(false);
    settle();
    EXPECT_TRUE(get(item("toastLayer"), "shown").toBool());
    EXPECT_EQ(get(item("toastText"), "text").toString(), QStringLiteral("Only one display"));
}

// A notice that matters shows whole on as many lines as it needs, inside the overlay; a
// flash stays on its one line.
TEST_F(RootViewFixture, ANoticeShowsWholeAndAFlashOnOneLine) {
    // Long enough to need more than one line at the panel's width, which both halves of the test
    // depend on.
    const QString text = QStringLiteral("Settings could not be read; started from defaults (old file kept as "
                                        "defaults.json.unreadable-2026-12-17T11-30-00)");
    m_app.controller.notify(QStringLiteral("exclamationmark.triangle"), text);
    settle();
    QQuickItem* label = item("toastText");
    EXPECT_EQ(get(label, "text").toString(), text);
    EXPECT_FALSE(get(label, "truncated").toBool());
    EXPECT_GT(get(label, "lineCount").toInt(), 1);
    QQuickItem* toast = item("toast");
    // Mapped to scene coordinates, so that 0 and 440 are the panel's own edges whatever the
    // toast's parents are.
    const QRectF shown = toast->mapRectToScene(toast->boundingRect());
    EXPECT_GE(shown.left(), 0);
    EXPECT_LE(shown.right(), 440);
    // A label could report all its lines and still hang out of the toast's background, so its
    // lower edge is compared too.
    EXPECT_LE(label->mapRectToScene(label->boundingRect()).bottom(), shown.bottom());

    // The same text goes out as a flash while the notice is up. It replaces the notice in the same
    // label, which now has to cut the text to one line.
    m_app.controller.flash(QStringLiteral("display"), text);
    settle();
    EXPECT_EQ(get(label, "lineCount").toInt(), 1);
    EXPECT_TRUE(get(label, "truncated").toBool());
}

// A problem stays on the overlay while it lasts (not for a toast's moment) and goes with it.
// It is shown whole, in room of its own: the screen below it (a note being typed) moves down
// instead of being covered.
TEST_F(RootViewFixture, AProblemShowsWholeBesideTheContentUntilItIsGone) {
    EXPECT_FALSE(item("problemLine")->isVisible());
    QQuickItem* content = item("contentArea");
    // Taken while no problem shows, as the reference for how the content area gives way below.
    const QRectF before = content->mapRectToScene(content->boundingRect());
    const QString problem = QStringLiteral("Notes could not be saved: No space left on device. Your latest changes "
                                           "are kept here and saved again as soon as that works.");
    ASSERT_TRUE(QQmlProperty::write(m_view, QStringLiteral("problem"), problem));
    settle();
    QQuickItem* line = item("problemLine");
    ASSERT_TRUE(line->isVisible());
    QQuickItem* text = findItem(line, QStringLiteral("problemText"));
    EXPECT_EQ(get(text, "text").toString(), problem);
    EXPECT_FALSE(get(text, "truncated").toBool());
    EXPECT_GT(get(text, "lineCount").toInt(), 1) << "a long problem wraps";
    const QRectF shown = line->mapRectToScene(line->boundingRect());
    const QRectF after = content->mapRectToScene(content->boundingRect());
    EXPECT_LE(text->mapRectToScene(text->boundingRect()).bottom(), shown.bottom());
    // Rectangles that only share an edge don't count as intersecting, so this agrees with the
    // later check that the content starts exactly where the line ends.
    EXPECT_FALSE(shown.intersects(after)) << "the problem covers the screen";
    // The bottom edge stays and only the top moves down, so the content area gets smaller.
    // Shifting it as a whole would push its end out of the panel.
    EXPECT_DOUBLE_EQ(after.bottom(), before.bottom());
    EXPECT_DOUBLE_EQ(after.top(), shown.bottom());
    // The problem is still set here; compact mode only hides it. Clearing the text after expanding
    // again is what removes the line.
    setCompact(true);
    EXPECT_FALSE(item("problemLine")->isVisible());
    setCompact(false);
    ASSERT_TRUE(QQmlProperty::write(m_view, QStringLiteral("problem"), QString()));
    EXPECT_FALSE(item("problemLine")->isVisible());
}

TEST_F(RootViewFixture, StripHideTurnsProtectionOnAndSaysSo) {
    m_app.protection.setEnabled(false);
    settle();
    ASSERT_TRUE(item("visibleStrip")->isVisible());
    // Emits the button's signal directly, which tests what the click does and not whether a
    // pointer would hit the button.
    QMetaObject::invokeMethod(item("stripHideButton"), "clicked");
    EXPECT_TRUE(m_app.protection.isEnabled());
    // The toast's fields are read next, so a missing toast has to end the test here.
    ASSERT_TRUE(m_app.controller.toast());
    EXPECT_EQ(m_app.controller.toast()->symbol, QStringLiteral("eye.slash"));
    EXPECT_EQ(m_app.controller.toast()->text, QStringLiteral("Quib Is Hidden Again"));
    EXPECT_FALSE(item("visibleStrip")->isVisible());
}

// X11 cannot keep a window out of every capture: the texts say what hiding really does.
TEST_F(RootViewFixture, TextsAboutHidingNameTheQuibWindowInsteadOfPromisingInvisibility) {
    m_app.protection.setEnabled(false);
    settle();
    QObject* hide = item("stripHideButton");
    // Accessible.name is an attached property, and its type can be resolved only in the item's QML
    // context. That is why get(), which passes no context, isn't used.
    const QString label = QQmlProperty(hide, QStringLiteral("Accessible.name"), qmlContext(hide)).read().toString();
    QFile entry(QStringLiteral(QUIB_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QString comment;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        // The equals sign is part of the prefix, so translated entries such as "Comment[de]=" are
        // passed over. Without a matching line the text stays empty and fails the check below.
        if (line.startsWith(QLatin1String("Comment="))) {
            comment = line;
        }
    }
    for (const QString& text : {label, comment}) {
        EXPECT_TRUE(text.contains(QLatin1String("the Quib window"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("only you see")) ||
                     text.contains(QLatin1String("from screen sharing")))
            << text.toStdString();
    }
}

TEST_F(RootViewFixture, TabScreenWithoutSelectionShowsHomeUnderItsOwnIdentity) {
    setStack({Screen{Kind::Tab}});
    settle();
    // With no tab selected the id part is empty, which leaves the bare prefix. The screen shows
    // the home view but keeps an identity different from that of the home screen.
    EXPECT_EQ(get(m_view, "screenID").toString(), QStringLiteral("tab-"));
    auto* host = item("screenHost");
    auto* current = qvariant_cast<QQuickItem*>(get(host, "current"));
    ASSERT_TRUE(current);
    EXPECT_TRUE(findItem(current, QStringLiteral("homeScreen")));
}

TEST_F(RootViewFixture, EachSettingsPageHasItsOwnScreen) {
    setStack({Screen{Kind::Settings}, Screen::settingsPage(Navigator::SettingsPage::Shortcuts)});
    settle();
    auto* current = qvariant_cast<QQuickItem*>(get(item("screenHost"), "current"));
    ASSERT_TRUE(current);
    auto* page = findItem(current, QStringLiteral("settingsPageView"));
    ASSERT_TRUE(page);
    EXPECT_EQ(get(page, "page").toInt(), int(Navigator::SettingsPage::Shortcuts));
    EXPECT_EQ(get(page, "title").toString(), QStringLiteral("Shortcuts"));
    // Going back first leaves the settings list on top, so the second page takes the place of the
    // first at the same depth. It must still get an item of its own.
    m_app.navigator.back();
    m_app.navigator.push(Screen::settingsPage(Navigator::SettingsPage::General));
    settle();
    auto* next = qvariant_cast<QQuickItem*>(get(item("screenHost"), "current"));
    // Only the addresses are compared; the earlier item isn't read again after the navigation.
    EXPECT_NE(next, current);
    EXPECT_EQ(get(findItem(next, QStringLiteral("settingsPageView")), "page").toInt(),
              int(Navigator::SettingsPage::General));
}

TEST_F(RootViewFixture, AnotherTabWithTheSameStackReplacesTheScreenWithoutSliding) {
    setStack({Screen{Kind::Tab}});
    QVariantMap tab{{QStringLiteral("kind"), QStringLiteral("web")}, {QStringLiteral("id"), QStringLiteral("aaaa-1")}};
    set("root", "selectedTab", tab);
    settle();
    // The identity carries the tab's id in upper case, so "aaaa-1" gives "tab-AAAA-1".
    EXPECT_EQ(get(m_view, "screenID").toString(), QStringLiteral("tab-AAAA-1"));
    // Only the id changes; the kind and the navigator's stack stay as they were. The new tab is
    // thus the only reason for the host to change screens.
    tab[QStringLiteral("id")] = QStringLiteral("bbbb-2");
    set("root", "selectedTab", tab);
    settle();
    auto* current = qvariant_cast<QQuickItem*>(get(item("screenHost"), "current"));
    ASSERT_TRUE(current);
    // After a single settle() a pushed screen is still off to the side, as the sliding test below
    // shows. Being at 0 and fully opaque this early means that no enter animation ran.
    EXPECT_DOUBLE_EQ(current->x(), 0);
    EXPECT_DOUBLE_EQ(current->opacity(), 1);
    EXPECT_TRUE(findItem(current, QStringLiteral("webTabView")));
}

TEST_F(RootViewFixture, ALeavingTabScreenKeepsShowingItsOwnTab) {
    setStack({Screen{Kind::Tab}});
    set("root", "selectedTab",
        QVariantMap{{QStringLiteral("kind"), QStringLiteral("web")}, {QStringLiteral("id"), QStringLiteral("aaaa-1")}});
    settle();
    // Kept from before the tab closes, because afterwards the host's current screen is another one
    // and this item can be reached only through the saved pointer.
    auto* tabScreen = qvariant_cast<QQuickItem*>(get(item("screenHost"), "current"));
    ASSERT_TRUE(tabScreen);

    // Closing the last tab: no tab is selected any more, and the navigator goes back home.
    set("root", "selectedTab", QVariant());
    // The selection is cleared before the navigator goes back, so for a moment the tab screen is
    // still on top with no tab selected. It must not switch to the home view in that moment.
    m_app.navigator.back();
    settle();
    ASSERT_TRUE(get(tabScreen, "leaving").toBool());
    auto* loader = findItem(tabScreen, QStringLiteral("screenLoader"));
    ASSERT_TRUE(loader);
    auto* shown = qvariant_cast<QObject*>(get(loader, "item"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->objectName().toStdString(), "webTabView") << "the page fades out as it was";
    // The view's selected tab is empty by now, so the id can come only from what the leaving
    // screen kept. It has its original lower case here, unlike in the screen's identity.
    EXPECT_EQ(get(shown, "tab").toMap().value(QStringLiteral("id")).toString().toStdString(), "aaaa-1");
}

TEST_F(RootViewFixture, PushedScreenSlidesInFromTheRightAndBackFromTheLeft) {
    setStack({Screen{Kind::Notes}});
    settle();
    auto* pushed = qvariant_cast<QQuickItem*>(get(item("screenHost"), "current"));
    ASSERT_TRUE(pushed);
    // The enter animation starts 28 to the right; the first frame has not moved it far.
    EXPECT_GT(pushed->x(), 0);
    EXPECT_LE(pushed->x(), 28);

    m_app.navigator.back();
    settle();
    auto* back = qvariant_cast<QQuickItem*>(get(item("screenHost"), "current"));
    ASSERT_TRUE(back);
    EXPECT_NE(back, pushed);
    // The way back mirrors the push: the screen below starts up to 28 to the left and moves right
    // to 0.
    EXPECT_LT(back->x(), 0);
    EXPECT_GE(back->x(), -28);
    EXPECT_TRUE(get(pushed, "leaving").toBool()) << "the old screen fades out in place";
}

struct HeaderCase {
    const char* name;
    // A vector, because a case has to own its screens. It holds only what lies above home, so an
    // empty list means the home screen itself.
    std::vector<Screen> stack;  // above home
    bool compact;
    // The complete set of visible buttons: one that shows without being listed fails the case just
    // as a missing one does.
    std::set<std::string> buttons;
    bool logo;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderButtons : public RootViewFixture, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderButtons, FitTheScreenOnTop) {
    const HeaderCase& c = GetParam();
    // Does what setStack() does, which takes an initializer_list and so can't be given the case's
    // vector.
    m_app.navigator.show(Screen{});
    for (const Screen& screen : c.stack)
        m_app.navigator.push(screen);
    setCompact(c.compact);
    settle();
    std::set<std::string> shown;
    // Only these five names are looked at. A button added to the header has to be listed here as
    // well, or the cases won't notice it.
    for (const char* name : {"backButton", "newNoteButton", "expandButton", "settingsButton", "hideButton"}) {
        if (item(name)->isVisible())
            shown.insert(name);
    }
    EXPECT_EQ(shown, c.buttons);
    EXPECT_EQ(item("logoGroup")->isVisible(), c.logo);
    // Logo and title share the place in the header, so exactly one of them is expected.
    EXPECT_EQ(item("titleGroup")->isVisible(), !c.logo);
}

// The settings button is missing on the settings list and on its pages, where it would lead to
// where the user already is. The new note button appears only in the notes case and the expand
// button only in the compact one.
INSTANTIATE_TEST_SUITE_P(
    Screens, HeaderButtons,
    ::testing::Values(HeaderCase{"home", {}, false, {"settingsButton", "hideButton"}, true},
                      HeaderCase{"notes",
                                 {Screen{Kind::Notes}},
                                 false,
                                 {"backButton", "newNoteButton", "settingsButton", "hideButton"},
                                 false},
                      HeaderCase{
                          "share", {Screen{Kind::Share}}, false, {"backButton", "settingsButton", "hideButton"}, false},
                      HeaderCase{"settingsList", {Screen{Kind::Settings}}, false, {"backButton", "hideButton"}, false},
                      HeaderCase{"settingsPage",
                                 {Screen{Kind::Settings}, Screen::settingsPage(Navigator::SettingsPage::General)},
                                 false,
                                 {"backButton", "hideButton"},
                                 false},
                      HeaderCase{"compactHome", {}, true, {"expandButton", "settingsButton", "hideButton"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootViewFixture, HeaderButtonsCallTheirOperations) {
    setStack({Screen{Kind::Notes}});
    // Starts compact so that the new note button has something to expand; from the expanded state
    // the check after the click would prove nothing.
    setCompact(true);
    settle();
    EXPECT_EQ(get(item("headerTitle"), "text").toString(), QStringLiteral("Notes"));
    const auto click = [&](const char* name) { QMetaObject::invokeMethod(item(name), "clicked"); };
    click("newNoteButton");
    EXPECT_EQ(get(fake("root"), "newNotes").toInt(), 1);
    // The new note's editor takes the keys: the overlay expands and holds the keyboard.
    EXPECT_FALSE(m_app.controller.isCompact());
    EXPECT_TRUE(m_app.controller.isKey());
    // The new note click has expanded the panel, and the expand button needs the compact state
    // again.
    setCompact(true);
    settle();
    click("backButton");
    EXPECT_EQ(m_app.navigator.top(), Screen{});
    click("expandButton");
    EXPECT_FALSE(m_app.controller.isCompact());
    click("settingsButton");
    EXPECT_EQ(m_app.navigator.top(), Screen{Kind::Settings});
    // Comes last, because it hides the overlay on which the other buttons act.
    click("hideButton");
    EXPECT_FALSE(m_app.controller.isVisible());
}

// The view names shortcuts only as it is given them (the overlay's root binds the hot keys).
TEST_F(RootViewFixture, WithoutShortcutsGivenTheTooltipsAreTheTitlesAndTheBadgeHasNoCaps) {
    EXPECT_EQ(get(item("hideButton"), "helpText").toString(), QStringLiteral("Hide Quib"));
    // The badge is made when clicks first pass through.
    m_app.controller.setClickThrough(true);
    settle();
    ASSERT_TRUE(get(item("clickThroughBadge"), "shown").toBool());
    // Checked before its properties are read, since the badge's parts don't exist until
    // click-through has been on.
    ASSERT_TRUE(item("badgeKeys"));
    // With no shortcut to name, the list of keys is empty and its item is hidden too, while the
    // badge itself stays visible.
    EXPECT_TRUE(get(item("badgeKeys"), "keys").toStringList().isEmpty());
    EXPECT_FALSE(item("badgeKeys")->isVisible());
}

}  // namespace
}  // namespace mosk
