/*
 * Drives the status item's menu as a model, on the whole app with fakes behind it. Tests call
 * trigger with a command and sometimes a value, as a click would, then read the overlay, the
 * preferences, the navigator or the menu built anew. A menu is a snapshot, so a change shows only
 * in the next one asked for. Opening a screen and updating the icon are queued work, so those
 * tests must call settle before they look. Fake time moves only through the scheduler. The glyph
 * test stands apart and reads pixels of the drawn image.
 */
#include "AppOnFakes.h"
#include "PrivacyCurtain.h"
#include "SafeShare.h"
#include "ShareSettings.h"
#include "ShareTarget.h"
#include "StatusGlyph.h"
#include "StatusItemController.h"
#include "Updates.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using Command = StatusMenuItem::Command;

// The status item on the composition root on fakes (no widgets: the menu as its model).
class StatusItem : public testing::Test, protected test::AppOnFakes {
protected:
    // One screen to begin with, so the menu has no item for a next display until a test adds a
    // second screen.
    StatusItem() {
        screens.setScreens({{QStringLiteral("One"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}});
        status.install();
    }

    // Returns the title by value, so it stays good after the list it was read from is gone. The
    // menu must not be empty.
    QString firstTitle() const { return status.menuItems().front().title; }
    // The item titled `title` at any depth of the menu as it would open now; null for none.
    const StatusMenuItem* item(const QString& title) const {
        // Keeps the list in the fixture because find returns a pointer into it. The next call to
        // item replaces the list, so a pointer from an earlier call must not be used after that.
        m_items = status.menuItems();
        return find(m_items, title);
    }
    // Searches depth first: an entry is compared before its children, and its children before the
    // next entry. The title must match exactly, so looking for "Default" passes over "Profile:
    // Default" and reaches the child.
    static const StatusMenuItem* find(const std::vector<StatusMenuItem>& items, const QString& title) {
        for (const auto& entry : items) {
            if (entry.title == title) {
                return &entry;
            }
            if (const StatusMenuItem* child = find(entry.children, title)) {
                return child;
            }
        }
        return nullptr;
    }
    // Waits for queued menu work (the icon's update, queued actions).
    static void settle() { QCoreApplication::processEvents(); }

    StatusItemController& status = services.statusItem();
    // Mutable because item is const but has to store the list its result points into.
    mutable std::vector<StatusMenuItem> m_items;
};

// The second round catches an icon or tooltip that follows only the first change. Each change
// needs settle first, since the update is queued.
TEST_F(StatusItem, GlyphAndToolTipFollowProtectionEveryTime) {
    // Starts with protection on, so that turning it off in the first round is a real change.
    protection.setEnabled(true);
    settle();
    for (int round = 0; round < 2; ++round) {
        protection.setEnabled(false);
        settle();
        EXPECT_FALSE(status.showsPeekingGlyph());
        EXPECT_EQ(status.toolTip(), QStringLiteral("Quib — Visible to screen sharing"));
        protection.setEnabled(true);
        settle();
        EXPECT_TRUE(status.showsPeekingGlyph());
        EXPECT_EQ(status.toolTip(), QStringLiteral("Quib — Left out of the “Quib” window"));
    }
}

// The title names what the next click will do, so it reads "Show" while the overlay is hidden and
// "Hide" while it is visible.
TEST_F(StatusItem, HideAndShowFollowTheOverlay) {
    EXPECT_EQ(firstTitle(), QStringLiteral("Show Quib"));
    status.trigger(Command::ToggleOverlay);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(firstTitle(), QStringLiteral("Hide Quib"));
    status.trigger(Command::ToggleOverlay);
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(firstTitle(), QStringLiteral("Show Quib"));
}

TEST_F(StatusItem, ChoosingAnOpacityWhileHiddenSetsItAndShowsTheOverlay) {
    ASSERT_FALSE(controller.isVisible());
    status.trigger(Command::SetOpacity, 0.75);
    EXPECT_DOUBLE_EQ(preferences.opacity(), 0.75);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(item(QStringLiteral("75%"))->checked);
    // A value of the wrong kind does nothing.
    status.trigger(Command::SetOpacity, QStringLiteral("0.3"));
    // Still 0.75 from the first command: the text "0.3" is refused, although QVariant could
    // convert it to a number.
    EXPECT_DOUBLE_EQ(preferences.opacity(), 0.75);
}

TEST_F(StatusItem, ARecordedShortcutShowsAtTheNextOpening) {
    // Clearing the shortcut keeps the item in the menu with an empty key text, which gives the
    // recorded shortcut below a known start.
    hotKeys.setShortcut(std::nullopt, HotKeyAction::QuickNote);
    EXPECT_EQ(item(QStringLiteral("Quick Note…"))->keys, QString());
    hotKeys.setShortcut(Shortcut{57, Shortcut::kControl | Shortcut::kAlt}, HotKeyAction::QuickNote);
    EXPECT_FALSE(item(QStringLiteral("Quick Note…"))->keys.isEmpty());
    // Compares only the modifiers, in their written order, and leaves the name of the key itself
    // open.
    EXPECT_TRUE(item(QStringLiteral("Quick Note…"))->keys.startsWith(QStringLiteral("Ctrl+Alt+")));
}

TEST_F(StatusItem, ASecondDisplayAddsMoveToNextDisplayAtTheNextOpening) {
    EXPECT_EQ(item(QStringLiteral("Move to Next Display")), nullptr);
    // The second screen starts at x 1440, where the first one ends, so the two stand side by side
    // without overlapping.
    screens.setScreens({{QStringLiteral("One"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)},
                        {QStringLiteral("Two"), QRectF(1440, 0, 1280, 800), QRectF(1440, 0, 1280, 800)}});
    EXPECT_NE(item(QStringLiteral("Move to Next Display")), nullptr);
}

TEST_F(StatusItem, SettingsAndShareOpenTheirScreensOnTheNextTurn) {
    status.trigger(Command::OpenSettings);
    // The command is only queued at this point. The screen changes when settle runs the event
    // loop, which also shows the overlay.
    EXPECT_NE(navigator.topKind(), Navigator::Kind::Settings);
    settle();
    EXPECT_EQ(navigator.topKind(), Navigator::Kind::Settings);
    EXPECT_TRUE(controller.isVisible());
    status.trigger(Command::ShareCheck);
    settle();
    EXPECT_EQ(navigator.topKind(), Navigator::Kind::Share);
}

TEST_F(StatusItem, ClickThroughAndCompactShowTheOverlayAndAreMarked) {
    status.trigger(Command::ToggleClickThrough);
    EXPECT_TRUE(controller.isClickThrough());
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(item(QStringLiteral("Click-Through"))->checked);
    // Hides the overlay again so that the compact command has to show it itself. Otherwise the
    // next check would pass on what click-through left behind.
    controller.hide();
    status.trigger(Command::ToggleCompact);
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(controller.isCompact());
    EXPECT_TRUE(item(QStringLiteral("Compact Mode"))->checked);
}

TEST_F(StatusItem, WithoutATrayTheUserIsToldOnceOnTheOverlay) {
    // Tests run without widgets, so there is no tray here.
    EXPECT_FALSE(status.isTrayAvailable());
    // With no tray icon to click, the overlay has to offer the menu, and the toast below points
    // the user to its button.
    EXPECT_TRUE(controller.offersAppMenu());
    controller.show();
    ASSERT_TRUE(controller.toast().has_value());
    EXPECT_TRUE(controller.toast()->text.contains(QStringLiteral("menu button")));
}

TEST_F(StatusItem, CheckForUpdatesIsDisabledWithoutAFeed) {
    ASSERT_FALSE(services.updates().canCheckForUpdates());
    EXPECT_FALSE(item(QStringLiteral("Check for Updates…"))->enabled);
}

TEST_F(StatusItem, TheProfileSubmenuListsTheRealSetupsAndSwitchesThem) {
    ShareSettings& settings = services.shareSettings();
    // One setup: no Profile item.
    for (const StatusMenuItem& entry : status.menuItems()) {
        EXPECT_FALSE(entry.title.startsWith(QStringLiteral("Profile"))) << entry.title.toStdString();
    }
    const Uuid first = settings.setups().activeID();
    // Settings belong to the active setup. The first one gets false here; addSetup then makes
    // "Demo" active, and it gets true. Switching back must bring false again, which shows that
    // each setup keeps its own value.
    settings.setHidesDock(false);
    settings.addSetup(QStringLiteral("Demo"));
    settings.setHidesDock(true);
    const StatusMenuItem* profile = item(QStringLiteral("Profile: Demo"));
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->children.size(), 2U);
    EXPECT_EQ(profile->children[0].title, QStringLiteral("Default"));
    EXPECT_FALSE(profile->children[0].checked);
    EXPECT_TRUE(profile->children[1].checked);

    // Uses the id stored in the child's value. It must be read before the next call to item, which
    // replaces the list that profile points into.
    status.trigger(Command::SwitchSetup, profile->children[0].value);
    EXPECT_EQ(settings.setups().activeID(), first);
    EXPECT_FALSE(settings.hidesDock());
    EXPECT_NE(item(QStringLiteral("Profile: Default")), nullptr);
    EXPECT_TRUE(item(QStringLiteral("Default"))->checked);
    // A value of the wrong kind switches nothing.
    status.trigger(Command::SwitchSetup, 3);
    // The number 3 is no setup id, so the first setup stays active.
    EXPECT_EQ(settings.setups().activeID(), first);
}

TEST_F(StatusItem, TheCurtainItemShowsItsStateAndTogglesItWithoutTheOverlay) {
    EXPECT_FALSE(item(QStringLiteral("Privacy Curtain"))->checked);
    status.trigger(Command::PrivacyCurtain);
    EXPECT_TRUE(services.curtain().isUp());
    // Unlike the opacity, click-through and compact commands, this one must leave a hidden overlay
    // hidden.
    EXPECT_FALSE(controller.isVisible());
    EXPECT_TRUE(item(QStringLiteral("Privacy Curtain"))->checked);
    status.trigger(Command::PrivacyCurtain);
    EXPECT_FALSE(services.curtain().isUp());
    EXPECT_FALSE(item(QStringLiteral("Privacy Curtain"))->checked);
}

TEST_F(StatusItem, ShareStatusFollowsTheRunMode) {
    ShareSettings& settings = services.shareSettings();
    EXPECT_EQ(item(QStringLiteral("Share…"))->statusText,
              QStringLiteral("The “Quib” window opens with your next call"));
    // Only the run mode changes between the two checks, so the new text comes from the mode alone:
    // "Always" promises no window at the next call.
    settings.setRunMode(ShareSettings::QuibModeRun::Always);
    EXPECT_EQ(item(QStringLiteral("Share…"))->statusText, QStringLiteral("The “Quib” window isn't available"));
}

// Follows one share from start to loss. The menu opens the screen, the policy's tick starts the
// engine, the compositor finishes the start, a lasting capture changes the status, and a failure
// turns the engine off.
TEST_F(StatusItem, ShareShowsTheShareScreenWhichThePolicyRunsTheQuibWindowsForAndItsStatusFollowsThem) {
    SafeShare& engine = services.safeShare();
    // The policy has to run before time is advanced, since its tick is what starts the engine once
    // the share screen is showing.
    services.shareTarget().start();
    status.trigger(Command::ShareCheck);
    settle();
    EXPECT_EQ(navigator.topKind(), Navigator::Kind::Share);
    EXPECT_FALSE(engine.isStarting()) << "the menu only shows the screen";
    scheduler.advance(ShareTarget::kTickInterval);
    EXPECT_TRUE(engine.isStarting()) << "the share policy's next tick";
    // The engine stays in its starting state until the fake compositor completes the start, and
    // only then does the status say ready.
    ASSERT_TRUE(shareCompositor.finishStart());
    EXPECT_EQ(item(QStringLiteral("Share…"))->statusText, QStringLiteral("The “Quib” window is ready to share"));
    // A capturer that keeps the window selected for 2 s.
    captureMonitor.windowCaptureChanged(shareCompositor.windowIds.front(), true);
    // The fake scheduler lets the required time pass at once. The status then speaks of a capture,
    // not of a share.
    scheduler.advance(CaptureMonitor::kSharedAfter);
    EXPECT_EQ(item(QStringLiteral("Share…"))->statusText, QStringLiteral("An app is capturing the “Quib” window"));
    // The windows lost: off, and the menu says so.
    shareCompositor.fail(QStringLiteral("Quib lost its connection to the X server."));
    EXPECT_FALSE(engine.isOn());
    EXPECT_EQ(item(QStringLiteral("Share…"))->statusText,
              QStringLiteral("The “Quib” window opens with your next call"));
}

TEST(StatusGlyph, EyesAreHolesAndThePeekingFaceStandsBesideAPost) {
    const QImage peeking = StatusGlyph::image(true, 72, Qt::black);
    // Coordinates are on an 18-unit grid drawn at 72 pixels, so each unit is 4 pixels. For
    // example, (4.6, 9) becomes 18.4 and 36, cut to pixel (18, 36). Alpha 255 is solid and 0 is
    // fully clear.
    const auto alphaAt = [](const QImage& image, double x, double y) {
        return qAlpha(image.pixel(int(x * 4), int(y * 4)));
    };
    EXPECT_EQ(alphaAt(peeking, 4.6, 9), 255);    // the post
    EXPECT_EQ(alphaAt(peeking, 11.6, 8), 0);     // the eye
    EXPECT_EQ(alphaAt(peeking, 11.5, 12), 255);  // the face
    EXPECT_EQ(alphaAt(peeking, 7.5, 4), 0);      // between post and face
    // The whole face has two eyes, at 6.8 and 11.2, each 2.2 units from the middle at 9. The last
    // point lies in the corner outside the face.
    const QImage whole = StatusGlyph::image(false, 72, Qt::black);
    EXPECT_EQ(alphaAt(whole, 6.8, 7.6), 0);
    EXPECT_EQ(alphaAt(whole, 11.2, 7.6), 0);
    EXPECT_EQ(alphaAt(whole, 9, 12), 255);
    EXPECT_EQ(alphaAt(whole, 1, 1), 0);
}

}  // namespace
}  // namespace mosk
