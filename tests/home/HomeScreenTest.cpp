// The home screen in the overlay's root view on the composition root's services, over the
// platform fakes, offscreen: the welcome banner, the checklist loop on the fake clock, the
// tiles and the kept-out row; and the share screen's own checklist loop and tips.
#include "AppOnFakes.h"
#include "PrivacyCurtain.h"
#include "QuickNote.h"
#include "SafeShare.h"
#include "ShareCheck.h"
#include "ShareSettings.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace mosk {
namespace {

using namespace std::chrono_literals;

class HomeScreen : public testing::Test, protected test::AppOnFakes {
protected:
    HomeScreen() : AppOnFakes({AppServices::kRootView}) {
        screens.setScreens({{QStringLiteral("Display"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
        screens.setPointerPosition({800, 500});
        QObject::connect(&services.shareCheck(), &ShareCheck::itemsChanged, [this] { ++refreshes; });
    }

    // Shows the overlay and waits until the home screen, which loads after the overlay's first
    // frame, is complete.
    QQuickItem* showHome() {
        controller.show();
        if (controller.panel() == nullptr || controller.panel()->rootObject() == nullptr) {
            return nullptr;
        }
        QQuickItem* root = controller.panel()->rootObject();
        if (!QTest::qWaitFor([&] { return homeIsLoaded(root); })) {
            return nullptr;
        }
        return root;
    }

    // The home screen's loader has made all of it.
    static bool homeIsLoaded(QQuickItem* root) {
        QQuickItem* home = find(root, "homeScreen");
        QQuickItem* loader = home != nullptr ? home->parentItem() : nullptr;
        return loader != nullptr && loader->property("status").toInt() == 1;  // Loader.Ready
    }

    static QQuickItem* find(QQuickItem* root, const char* name) {
        return root->findChild<QQuickItem*>(QString::fromLatin1(name));
    }

    // The visible items named `name` under `item`, by the item tree (a repeater's items are
    // not the QObject children of the item they show in).
    static QList<QQuickItem*> shown(QQuickItem* item, const char* name) {
        QList<QQuickItem*> found;
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == QLatin1String(name) && child->isVisible()) {
                found << child;
            }
            found << shown(child, name);
        }
        return found;
    }

    static void click(QQuickItem* root, const char* name) {
        QQuickItem* item = find(root, name);
        ASSERT_NE(item, nullptr) << name;
        QMetaObject::invokeMethod(item, "clicked");
    }

    int refreshes = 0;
};

TEST_F(HomeScreen, DismissingTheWelcomeIsForGood) {
    QQuickItem* root = showHome();
    ASSERT_NE(root, nullptr) << "the home screen was not shown";
    QQuickItem* banner = find(root, "welcomeBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    click(root, "welcomeDismiss");
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(defaults.value(QStringLiteral("hasSeenWelcome")), QJsonValue(true));
    // What the next launch reads.
    EXPECT_TRUE(Preferences(defaults).hasSeenWelcome());
}

// The checklist is refreshed as soon as home shows and every 2 s on the scheduler's clock, only
// while home is on screen; coming back refreshes at once.
TEST_F(HomeScreen, RefreshesTheChecklistOnlyWhileShown) {
    QQuickItem* root = showHome();
    ASSERT_NE(root, nullptr) << "the home screen was not shown";
    EXPECT_EQ(refreshes, 1) << "one refresh as home shows";
    scheduler.advance(1999ms);
    EXPECT_EQ(refreshes, 1);
    scheduler.advance(1ms);
    EXPECT_EQ(refreshes, 2);
    scheduler.advance(4000ms);
    EXPECT_EQ(refreshes, 4);

    navigator.pushScreen(Navigator::Kind::Notes);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem* home = find(root, "homeScreen");
        return home == nullptr || !home->isEnabled();
    })) << "home did not leave";
    const int left = refreshes;
    scheduler.advance(10000ms);
    EXPECT_EQ(refreshes, left) << "no refresh while another screen is shown";

    navigator.goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes == left + 1; })) << "no refresh on coming back";
    scheduler.advance(2000ms);
    EXPECT_EQ(refreshes, left + 2);
}

// The share screen refreshes the checklist as soon as it shows and every 1.5 s, only while it is
// shown; the warning that Quib itself would be seen shows as a tip whose button turns hiding on,
// and no other checklist item shows there.
TEST_F(HomeScreen, TheShareScreenRefreshesEveryOneAndAHalfSecondsWhileShownAndShowsTheWarning) {
    protection.setEnabled(false);
    QQuickItem* root = showHome();
    ASSERT_NE(root, nullptr) << "the home screen was not shown";
    const int before = refreshes;
    navigator.pushScreen(Navigator::Kind::Share);
    QQuickItem* tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<QQuickItem*> tips = shown(root, "checklistTip");
        tip = tips.isEmpty() ? nullptr : tips.front();
        return tip != nullptr && refreshes == before + 1;
    })) << "no refresh or no tip as the share screen shows";
    // Home, gone once its fade ends, refreshes nothing more on its way out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find(root, "homeScreen") == nullptr; })) << "home did not go";
    EXPECT_EQ(refreshes, before + 1);
    const int shownAt = refreshes;
    EXPECT_EQ(tip->property("title").toString(), QStringLiteral("Quib is visible to others"));
    EXPECT_EQ(shown(root, "checklistTip").size(), 1) << "only the warning about Quib itself is a tip";
    scheduler.advance(1499ms);
    EXPECT_EQ(refreshes, shownAt);
    scheduler.advance(1ms);
    EXPECT_EQ(refreshes, shownAt + 1);
    scheduler.advance(3000ms);
    EXPECT_EQ(refreshes, shownAt + 3);

    QQuickItem* fix = tip->findChild<QQuickItem*>(QStringLiteral("tipButton"));
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->property("title").toString(), QStringLiteral("Turn On Hiding"));
    QMetaObject::invokeMethod(fix, "clicked");
    EXPECT_TRUE(protection.isEnabled());
    scheduler.advance(1500ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(root, "checklistTip").isEmpty(); })) << "the tip stays after its fix";

    navigator.pushScreen(Navigator::Kind::Notes);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem* share = find(root, "shareScreen");
        return share == nullptr || !share->isEnabled();
    })) << "the share screen did not leave";
    const int left = refreshes;
    scheduler.advance(10000ms);
    EXPECT_EQ(refreshes, left) << "no refresh while another screen is shown";
    navigator.goBack();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshes == left + 1; })) << "no refresh on coming back";
    scheduler.advance(1500ms);
    EXPECT_EQ(refreshes, left + 2);
}

TEST_F(HomeScreen, TheCurtainTileTogglesTheCurtain) {
    QQuickItem* root = showHome();
    ASSERT_NE(root, nullptr) << "the home screen was not shown";
    click(root, "curtainTile");
    EXPECT_TRUE(services.curtain().isUp());
    click(root, "curtainTile");
    EXPECT_FALSE(services.curtain().isUp());
}

TEST_F(HomeScreen, TheQuickNoteTileOpensItsPanel) {
    QQuickItem* root = showHome();
    ASSERT_NE(root, nullptr) << "the home screen was not shown";
    click(root, "quickNoteTile");
    EXPECT_TRUE(services.quickNote().isPanelVisible());
}

struct OpensCase {
    const char* item;
    Navigator::Kind screen;
};

class HomeScreenOpens : public HomeScreen, public testing::WithParamInterface<OpensCase> {};

TEST_P(HomeScreenOpens, ItsScreen) {
    QQuickItem* root = showHome();
    ASSERT_NE(root, nullptr) << "the home screen was not shown";
    click(root, GetParam().item);
    EXPECT_EQ(navigator.topKind(), GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Tiles, HomeScreenOpens,
                         testing::Values(OpensCase{"notesTile", Navigator::Kind::Notes},
                                         OpensCase{"webTile", Navigator::Kind::Web},
                                         OpensCase{"keptOutRow", Navigator::Kind::Share}),
                         [](const auto& info) { return std::string(info.param.item); });

// The mode panel and the strip's label follow the engine of the "Quib" windows as it starts,
// stands and is captured, and the checklist stops saying that the window isn't available.
TEST_F(HomeScreen, TheModePanelFollowsTheEngine) {
    QQuickItem* root = showHome();
    ASSERT_NE(root, nullptr) << "the home screen was not shown";
    const auto text = [&](const char* name) {
        QQuickItem* item = find(root, name);
        return item != nullptr ? item->property("text").toString() : QStringLiteral("<none>");
    };
    const auto badgeShown = [&] { return find(root, "modeBadge")->isVisible(); };
    const auto listsTheWindowAsMissing = [&] {
        for (const ShareCheck::Item& item : services.shareCheck().items()) {
            if (item.id == QLatin1String("safe")) {
                return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(badgeShown());
    EXPECT_TRUE(listsTheWindowAsMissing());

    SafeShare& engine = services.safeShare();
    engine.start();
    ASSERT_TRUE(engine.isStarting());
    EXPECT_TRUE(QTest::qWaitFor([&] { return text("modeSubtitle") == QStringLiteral("Getting it ready…"); }))
        << text("modeSubtitle").toStdString();
    EXPECT_TRUE(badgeShown());

    ASSERT_TRUE(shareCompositor.finishStart());
    ASSERT_TRUE(engine.isOn());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return text("modeSubtitle").startsWith(QStringLiteral("It's in your call's window list now"));
    })) << text("modeSubtitle").toStdString();
    EXPECT_FALSE(badgeShown());
    EXPECT_EQ(text("keptOutLabel"), QStringLiteral("Kept out"));
    scheduler.advance(2000ms);
    EXPECT_FALSE(listsTheWindowAsMissing()) << "the checklist reads the engine at its next refresh";

    captureMonitor.windowCaptureChanged(shareCompositor.firstWindowId, true);
    scheduler.advance(CaptureMonitor::kSharedAfter);
    ASSERT_TRUE(engine.isBeingShared());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return text("modeTitle") == QStringLiteral("You're sharing the “Quib” window");
    })) << text("modeTitle").toStdString();

    engine.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return text("modeTitle") == QStringLiteral("Share the “Quib” window"); }))
        << text("modeTitle").toStdString();
    EXPECT_EQ(text("keptOutLabel"), QStringLiteral("Keeps out"));
}

// The strip follows the share settings: six icons and the count of the rest, and the sentence
// names every item.
TEST_F(HomeScreen, TheKeptOutStripFollowsTheSettings) {
    ShareSettings& settings = services.shareSettings();
    settings.setHidesPrivateApps(true);
    settings.setPrivateApps({});
    settings.setHidesAllOtherApps(false);
    settings.setHidesNotifications(false);
    settings.setHidesDesktopIcons(false);
    settings.setReplacesWallpaper(false);
    settings.setHidesDock(false);
    settings.setHidesMenuBar(false);
    QQuickItem* root = showHome();
    ASSERT_NE(root, nullptr) << "the home screen was not shown";
    EXPECT_TRUE(find(root, "keptOutNothing")->isVisible());

    settings.setPrivateApps({"org.example.chat", "org.example.mail"});
    for (auto set : {&ShareSettings::setHidesAllOtherApps, &ShareSettings::setHidesNotifications,
                     &ShareSettings::setHidesDesktopIcons, &ShareSettings::setReplacesWallpaper,
                     &ShareSettings::setHidesDock, &ShareSettings::setHidesMenuBar}) {
        (settings.*set)(true);
    }
    EXPECT_FALSE(find(root, "keptOutNothing")->isVisible());
    // The icons come right after the first frame.
    QQuickItem* more = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (more = find(root, "keptOutMore")) != nullptr; }))
        << "the kept-out icons were not made";
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(more->property("text").toString(), QStringLiteral("+2"));
    EXPECT_EQ(find(root, "keptOutLabel")->property("text").toString(), QStringLiteral("Keeps out"));
}

}  // namespace
}  // namespace mosk
