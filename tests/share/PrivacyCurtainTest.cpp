/*
 * Drives the privacy curtain through the program's fakes: the fixture puts three displays in a
 * row, then a test shows the curtain and reads the outcome from three places, namely the windows'
 * loaded view, the fake window system and the capture protection. The curtain takes its displays
 * from the fake screens and its text and colours from the share settings, so both have to be set
 * before it is shown. It is taken down by a direct call, by its own button, by the global action
 * or by program termination.
 */
#include "PrivacyCurtain.h"

#include "AppDelegate.h"
#include "AppOnFakes.h"
#include "QtPrinters.h"
#include "ShareSettings.h"
#include "StatusItemController.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace mosk {
namespace {

// The usable area starts 24 below the top, (x, 24, 800, 576) inside (x, 0, 800, 600). The two
// differ so that a curtain sized to the usable area would fail the geometry checks, which compare
// with the full frame.
ScreenArea display(const char* name, int x) {
    return {QString::fromLatin1(name), QRectF(x, 0, 800, 600), QRectF(x, 24, 800, 576)};
}

// The program on fakes with three displays and the curtain's real view.
struct Curtain : testing::Test {
    Curtain() : app(options()) {
        app.screens.setScreens({display("DP-1", 0), display("DP-2", 800), display("HDMI-1", 1600)});
    }
    static AppServices::Options options() {
        AppServices::Options o;
        o.curtainView = PrivacyCurtain::kView;
        // Answers that no app is installed, so the results do not depend on the machine running
        // the tests.
        o.installedApp = [](const std::string&) { return std::nullopt; };
        return o;
    }

    // The cast is unchecked and relies on the curtain's windows being QQuickViews. The root is
    // null when the view failed to load, so a test asserts on it before going further.
    static QQuickItem* root(QWindow* window) { return static_cast<QQuickView*>(window)->rootObject(); }
    // A missing button counts as not shown, and so does one inside a hidden parent, because
    // isVisible() reports effective visibility. Needs a loaded root.
    static bool showsButton(QWindow* window) {
        QQuickItem* button = root(window)->findChild<QQuickItem*>(QStringLiteral("showScreenButton"));
        return button != nullptr && button->isVisible();
    }

    test::AppOnFakes app;
    // Has to stay below `app`: members are initialized in declaration order and this reference
    // comes from its services.
    PrivacyCurtain& curtain = app.services.curtain();
};

TEST_F(Curtain, CoversEachDisplayWithAnExemptWindowAtItsLevelButtonOnTheFirstOnly) {
    QSignalSpy up(&curtain, &PrivacyCurtain::isUpChanged);
    curtain.show();
    ASSERT_TRUE(curtain.isUp());
    EXPECT_EQ(up.count(), 1);
    const std::vector<QWindow*> windows = curtain.windows();
    ASSERT_EQ(windows.size(), 3U);
    EXPECT_EQ(curtain.displayNames(), (QStringList{"DP-1", "DP-2", "HDMI-1"}));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        QWindow* window = windows[i];
        SCOPED_TRACE(i);
        ASSERT_NE(root(window), nullptr) << "the curtain's view did not load";
        EXPECT_EQ(window->geometry(), app.screens.screens()[int(i)].frame.toRect());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(app.windowSystem.state(window).level, WindowLevel::Curtain);
        // Exempt and still capturable: the two are asked separately, once by window and once by
        // window number.
        EXPECT_TRUE(app.protection.isExempt(window));
        EXPECT_TRUE(app.protection.isCapturable(WindowId(window->winId())));
        // Input has to stop at the curtain instead of passing through to the windows beneath it.
        EXPECT_FALSE(window->flags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_EQ(showsButton(window), i == 0);
        EXPECT_EQ(root(window)->property("message").toString(), QStringLiteral("Be right back"));
    }

    // A second show makes no second set.
    curtain.show();
    // Compares the pointers, so a set rebuilt with the same size would fail as well.
    EXPECT_EQ(curtain.windows(), windows);
    EXPECT_EQ(up.count(), 1);

    // Taken before hide(), because the exemption is checked by number once the windows are down.
    const std::vector<WindowId> numbers = curtain.windowNumbers();
    curtain.hide();
    EXPECT_FALSE(curtain.isUp());
    EXPECT_EQ(up.count(), 2);
    for (WindowId number : numbers) {
        EXPECT_FALSE(app.protection.isExempt(number));
    }
}

TEST_F(Curtain, FollowsDisplaysConnectedAndDisconnectedWhileUp) {
    curtain.show();
    // HDMI-1 goes, DP-3 comes; DP-2 moves.
    app.screens.setScreens({display("DP-1", 0), display("DP-3", 1600), display("DP-2", 2400)});
    ASSERT_EQ(curtain.windows().size(), 3U);
    // DP-2 was second and is now third, so the order follows the new display list and not the
    // order in which the windows were first made.
    EXPECT_EQ(curtain.displayNames(), (QStringList{"DP-1", "DP-3", "DP-2"}));
    for (std::size_t i = 0; i < 3; ++i) {
        QWindow* window = curtain.windows()[i];
        EXPECT_EQ(window->geometry(), app.screens.screens()[int(i)].frame.toRect());
        EXPECT_TRUE(app.protection.isExempt(window));
        EXPECT_EQ(showsButton(window), i == 0);
    }
    // The first display goes: the button moves to the new first one.
    app.screens.setScreens({display("DP-3", 1600)});
    ASSERT_EQ(curtain.windows().size(), 1U);
    EXPECT_TRUE(showsButton(curtain.windows().front()));

    // While down, displays come and go unnoticed.
    curtain.hide();
    app.screens.setScreens({display("DP-1", 0), display("DP-2", 800)});
    EXPECT_FALSE(curtain.isUp());
}

TEST_F(Curtain, TakesTheMessageAndColourOfTheMomentItIsShown) {
    app.services.shareSettings().setBackground(ShareSettings::PlainBackground::Silver);
    app.services.shareSettings().setCurtainMessage(QStringLiteral("Back in 5"));
    curtain.show();
    QQuickItem* first = root(curtain.windows().front());
    EXPECT_EQ(first->property("message").toString(), QStringLiteral("Back in 5"));
    EXPECT_EQ(first->property("background").value<QColor>().name(), QStringLiteral("#d6d9de"));
    EXPECT_EQ(first->property("foreground").value<QColor>(), QColor::fromRgbF(0, 0, 0, 0.7F));
    // Changing the message while the curtain is up must not alter the text already showing.
    app.services.shareSettings().setCurtainMessage(QStringLiteral("Later"));
    EXPECT_EQ(first->property("message").toString(), QStringLiteral("Back in 5"));
    curtain.hide();
    app.services.shareSettings().setBackground(ShareSettings::PlainBackground::Midnight);
    // The new background is read at this show. Text goes from black at 70% on Silver to white at
    // 85% on Midnight.
    curtain.show();
    EXPECT_EQ(root(curtain.windows().front())->property("foreground").value<QColor>(),
              QColor::fromRgbF(1, 1, 1, 0.85F));
}

TEST_F(Curtain, ShowScreenTakesEveryCurtainDown) {
    curtain.show();
    QQuickItem* button = root(curtain.windows().front())->findChild<QQuickItem*>(QStringLiteral("showScreenButton"));
    ASSERT_NE(button, nullptr);
    QQuickView* view = static_cast<QQuickView*>(curtain.windows().front());
    view->show();
    // The click is sent to a real window, which has to be exposed before it can handle mouse
    // events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // The button's own coordinates start at its corner, so its centre is mapped to the scene,
    // which matches the view's coordinates used by mouseClick.
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(curtain.isUp());
}

TEST_F(Curtain, TheGlobalActionTogglesItWithoutShowingTheOverlayAndItsShortcutIsGrabbed) {
    app.services.hotKeys().start();
    EXPECT_TRUE(app.hotKeyGrabber.grabs().contains(HotKeyAction::PrivacyCurtain));
    ASSERT_FALSE(app.controller.isVisible());
    // Calls the action directly. That the key is grabbed was checked above, so no key press is
    // simulated.
    app.services.perform(HotKeyAction::PrivacyCurtain);
    EXPECT_TRUE(curtain.isUp());
    EXPECT_FALSE(app.controller.isVisible());
    app.services.perform(HotKeyAction::PrivacyCurtain);
    EXPECT_FALSE(curtain.isUp());
    EXPECT_FALSE(app.controller.isVisible());
}

TEST_F(Curtain, IsRemovedAtTermination) {
    AppDelegate delegate(app.services);
    delegate.applicationDidFinishLaunching();
    curtain.show();
    delegate.applicationWillTerminate();
    EXPECT_FALSE(curtain.isUp());
}

TEST_F(Curtain, WithoutDisplaysNothingGoesUp) {
    app.screens.setScreens({});
    // Created after the displays are removed, so it counts only what show() causes.
    QSignalSpy up(&curtain, &PrivacyCurtain::isUpChanged);
    curtain.show();
    EXPECT_FALSE(curtain.isUp());
    EXPECT_EQ(up.count(), 0);
}

}  // namespace
}  // namespace mosk
