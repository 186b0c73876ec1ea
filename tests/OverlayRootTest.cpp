/*
 * Loads the overlay's real QML root view on the composition root's services and checks that what
 * is on screen follows them. Tests change a service, a preference or the navigator, then find
 * items by object name and read their properties; some go the other way and trigger an item to see
 * the service react. The view exists once the overlay has been shown, so tests show it before they
 * look for items. Content that is created later, such as list rows, is waited for by running the
 * event loop.
 */
#include "AppOnFakes.h"
#include "AreaSelection.h"
#include "ControlMode.h"
#include "NotesLibrary.h"
#include "ScreenContext.h"
#include "TabStore.h"
#include "Theme.h"
#include "VoiceFollower.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace mosk {
namespace {

// Returns a readable marker when no item has that name, so a failed text comparison tells a
// missing item from a wrong value. The search follows QObject ownership, which does not lead to
// delegates.
QVariant propertyOf(QQuickItem* root, const char* objectName, const char* property) {
    auto* item = root->findChild<QQuickItem*>(QString::fromLatin1(objectName));
    return item != nullptr ? item->property(property) : QVariant(QStringLiteral("<missing>"));
}

// The overlay's root view on the composition root's services, over the platform fakes.
class OverlayRoot : public testing::Test, protected test::AppOnFakes {
protected:
    // The option makes the services use the actual root view, which the tests need for the items
    // they look up.
    OverlayRoot() : AppOnFakes({AppServices::kRootView}) {
        screens.setScreens({{QStringLiteral("Display"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
        screens.setPointerPosition({800, 500});
    }
};

TEST_F(OverlayRoot, ShowsTheNavigatorsTopScreenAndTheToast) {
    OverlayController& overlay = controller;
    overlay.show();
    ASSERT_NE(overlay.panel(), nullptr);
    // The panel is asserted before this, because a null panel would crash here instead of failing
    // the test.
    QQuickItem* root = overlay.panel()->rootObject();
    ASSERT_NE(root, nullptr) << "the root view did not load";
    EXPECT_EQ(propertyOf(root, "overlayRootView", "topKind").toInt(), int(Navigator::Kind::Home));
    EXPECT_EQ(propertyOf(root, "logoGroup", "visible").toBool(), true);

    // Navigation after the first show must reach the loaded view through its bindings; title, kind
    // and page are all read back from the items.
    navigator.show(Navigator::Screen::settingsPage(Navigator::SettingsPage::Protection));
    EXPECT_EQ(propertyOf(root, "headerTitle", "text").toString(), QStringLiteral("Protection"));
    EXPECT_EQ(propertyOf(root, "overlayRootView", "topKind").toInt(), int(Navigator::Kind::Page));
    EXPECT_EQ(propertyOf(root, "overlayRootView", "topPage").toInt(), int(Navigator::SettingsPage::Protection));

    overlay.flash(QStringLiteral("display"), QStringLiteral("Only one display"));
    EXPECT_TRUE(propertyOf(root, "toastLayer", "shown").toBool());
    EXPECT_EQ(propertyOf(root, "toastText", "text").toString(), QStringLiteral("Only one display"));
}

// The root view compiled ahead of the first show (the launch's overlap with reading the fonts)
// is the one shown, whether its compilation is still under way when the overlay shows or has
// had time to finish.
class PreparedRoot : public OverlayRoot, public testing::WithParamInterface<bool> {};

TEST_P(PreparedRoot, IsTheOneShown) {
    controller.prepareRootView();
    if (GetParam()) {
        // Runs the event loop while it waits, so the compilation can make progress. The other case
        // shows the overlay with no turn of the loop in between.
        QTest::qWait(500);
    }
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    QQuickItem* root = controller.panel()->rootObject();
    ASSERT_NE(root, nullptr) << "the prepared root view did not load";
    EXPECT_EQ(propertyOf(root, "overlayRootView", "topKind").toInt(), int(Navigator::Kind::Home));
    // Navigating afterwards shows that the prepared view is connected to the navigator and not
    // merely drawn once.
    navigator.show(Navigator::Screen{Navigator::Screen::Kind::Notes});
    EXPECT_EQ(propertyOf(root, "headerTitle", "text").toString(), QStringLiteral("Notes"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PreparedRoot, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "afterAWhile" : "atOnce"); });

// The note tab's copy-text button reaches the screen context: a click starts a text capture,
// and the button waits while it runs.
TEST_F(OverlayRoot, TheNoteTabsCopyTextButtonCapturesText) {
    // A note has to be open in Edit before the overlay shows, because the button belongs to the
    // note tab.
    services.tabs().openNote(services.notes().create(QStringLiteral("Standup")), true);
    preferences.setNotesMode(Preferences::NotesMode::Edit);
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    QQuickItem* root = controller.panel()->rootObject();
    ASSERT_NE(root, nullptr) << "the root view did not load";
    QQuickItem* button = nullptr;
    // The lambda also stores what it finds, so the pointer is ready for use once the wait
    // succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        button = root->findChild<QQuickItem*>(QStringLiteral("copyTextButton"));
        return button != nullptr;
    })) << "the note tab's copy-text button was not shown";
    EXPECT_TRUE(button->isEnabled());
    // Emits the signal directly instead of simulating a mouse click. Its handlers run within this
    // call, so the capture can be checked at once.
    QMetaObject::invokeMethod(button, "clicked");
    EXPECT_TRUE(services.screenContext().isCapturing());
    EXPECT_FALSE(button->isEnabled()) << "the button waits while the capture runs";
    ASSERT_TRUE(screenGrabber.finishNext());
    // The selection may open some turns of the event loop after the grab ends, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.screenContext().areaSelection().isActive(); }))
        << "the area selection did not open";
    // Cancelling ends the capture, and the button becomes usable again without being told
    // separately.
    services.screenContext().areaSelection().cancel();
    EXPECT_FALSE(services.screenContext().isCapturing());
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(OverlayRoot, PaletteFollowsTheAppearancePreference) {
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    // The system is set to light first, so the two results differ: Dark must override it, and
    // System must fall back to it.
    services.theme().setSystemDark(false);
    preferences.setAppearance(Preferences::OverlayAppearance::Dark);
    EXPECT_TRUE(services.theme().isDark());
    preferences.setAppearance(Preferences::OverlayAppearance::System);
    EXPECT_FALSE(services.theme().isDark());
}

// The header's tooltips and the click-through badge name the hot-key center's shortcuts and
// follow their changes.
TEST_F(OverlayRoot, ShortcutsShownFollowTheStoredShortcuts) {
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    QQuickItem* root = controller.panel()->rootObject();
    ASSERT_NE(root, nullptr) << "the root view did not load";
    // The doubled backslash is one character in the text, the key of the overlay's shortcut.
    EXPECT_EQ(propertyOf(root, "hideButton", "helpText").toString(), QStringLiteral("Hide Quib (Ctrl+Alt+\\)"));
    EXPECT_EQ(propertyOf(root, "clickThroughBadge", "shortcutKeys").toStringList(), QStringList({"Ctrl", "Alt", "'"}));

    // With no shortcut left, the tooltip drops the whole parenthesis and the badge gets an empty
    // list. The view stays loaded throughout, so these changes arrive through its bindings.
    hotKeys.clearShortcut(QStringLiteral("toggleOverlay"));
    hotKeys.clearShortcut(QStringLiteral("toggleClickThrough"));
    EXPECT_EQ(propertyOf(root, "hideButton", "helpText").toString(), QStringLiteral("Hide Quib"));
    EXPECT_EQ(propertyOf(root, "clickThroughBadge", "shortcutKeys").toStringList(), QStringList());
    hotKeys.resetToDefaults();
    EXPECT_EQ(propertyOf(root, "hideButton", "helpText").toString(), QStringLiteral("Hide Quib (Ctrl+Alt+\\)"));
}

// The home screen's Notes tile counts the notes with text, shows the newest and opens the list.
TEST_F(OverlayRoot, TheHomeNotesTileOpensTheNotesList) {
    // A note of nothing but white space, which has no title to show; the tile must take its title
    // from the note created next, whose first line is "Standup".
    services.notes().createNote(QStringLiteral("  \n"));
    services.notes().createNote(QStringLiteral("Standup\nWhat I did yesterday"));
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    QQuickItem* root = controller.panel()->rootObject();
    ASSERT_NE(root, nullptr) << "the root view did not load";
    // The preview comes right after the first frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return propertyOf(root, "notesTileTitle", "text").toString() == "Standup"; }))
        << propertyOf(root, "notesTileTitle", "text").toString().toStdString();
    EXPECT_EQ(propertyOf(root, "notesTileDetail", "text").toString(), QStringLiteral("Latest"));
    auto* count = root->findChild<QQuickItem*>(QStringLiteral("notesTileCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isVisible());

    auto* tile = root->findChild<QQuickItem*>(QStringLiteral("notesTile"));
    ASSERT_NE(tile, nullptr);
    // Triggers the tile's own handler, so the navigator's change comes from the QML and not from
    // the test.
    QMetaObject::invokeMethod(tile, "clicked");
    EXPECT_EQ(navigator.topKind(), Navigator::Kind::Notes);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return root->findChild<QQuickItem*>(QStringLiteral("notesListView")) != nullptr;
    })) << "the notes list was not shown";
}

// Switching the shown note tab from Present to Edit stops Follow My Voice while it prepares
// or listens; a failed follower keeps its message.
struct VoiceCase {
    // Used both as the name of the generated test and in failure messages, so it has to be unique
    // and a valid identifier.
    const char* name;
    // Brings the follower into the state under test, on the fakes.
    std::function<void(test::FakePlatform&)> reach;
    // The state that `reach` must produce. It is asserted before the switch to Edit, so a case
    // cannot pass without having reached its state.
    VoiceFollower::Kind before;
    VoiceFollower::Kind after;
};

void PrintTo(const VoiceCase& c, std::ostream* out) { *out << c.name; }

class OverlayRootVoice : public OverlayRoot, public testing::WithParamInterface<VoiceCase> {};

TEST_P(OverlayRootVoice, SwitchingTheNoteTabToEditStopsFollowing) {
    const VoiceCase& c = GetParam();
    // The note needs text, as there would be nothing to follow in an empty one.
    services.tabs().openNote(services.notes().create(QStringLiteral("We choose to go to the moon.")), true);
    preferences.setNotesMode(Preferences::NotesMode::Present);
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    QQuickItem* root = controller.panel()->rootObject();
    ASSERT_NE(root, nullptr) << "the root view did not load";
    // Makes sure that the note is really on screen, since the case is about switching a tab that
    // is shown.
    ASSERT_NE(root->findChild<QQuickItem*>(QStringLiteral("notesView")), nullptr) << "no note tab on screen";

    VoiceFollower& follower = services.voiceFollower();
    follower.start();
    QCoreApplication::processEvents();  // the start sequence begins on the next turn
    // The fixture itself is the set of fakes, so each case can move the recognizer and microphone
    // that this follower uses.
    c.reach(*this);
    ASSERT_EQ(follower.kind(), c.before);
    // Only the preference changes here; the follower is not told directly, so the new state has to
    // come from the application's own connections.
    preferences.setNotesMode(Preferences::NotesMode::Edit);
    EXPECT_EQ(follower.kind(), c.after);
}

using Kind = VoiceFollower::Kind;
// Starting alone leaves the follower preparing, so the first case has nothing to add. Listening
// takes three completions in order: the recognizer's preparation, the recognizer's start and the
// microphone's start. The failed case expects the same state before and after, which shows that
// the switch does not clear the failure.
INSTANTIATE_TEST_SUITE_P(States, OverlayRootVoice,
                         testing::Values(VoiceCase{"preparing", [](test::FakePlatform&) {}, Kind::Preparing, Kind::Off},
                                         VoiceCase{"listening",
                                                   [](test::FakePlatform& fakes) {
                                                       fakes.speechRecognizer.finishPreparation();
                                                       fakes.speechRecognizer.finishStart();
                                                       fakes.microphone.finishStart();
                                                   },
                                                   Kind::Listening, Kind::Off},
                                         VoiceCase{"failed",
                                                   [](test::FakePlatform& fakes) {
                                                       fakes.speechRecognizer.failPreparation(
                                                           QStringLiteral("No speech model"));
                                                   },
                                                   Kind::Failed, Kind::Failed}),
                         [](const auto& info) { return std::string(info.param.name); });

// Control Mode's guide and accent border come and go with the mode.
TEST_F(OverlayRoot, ControlModeShowsItsGuide) {
    screens.setReduceMotion(true);
    controller.show();
    QQuickItem* root = controller.panel()->rootObject();
    ASSERT_NE(root, nullptr) << "the root view did not load";
    // Checked before entering, so that the mode is what brings the guide up.
    EXPECT_FALSE(propertyOf(root, "controlModeGuide", "visible").toBool());
    services.controlMode().enter();
    EXPECT_TRUE(propertyOf(root, "overlayRootView", "controlModeActive").toBool());
    auto* guide = root->findChild<QQuickItem*>(QStringLiteral("controlModeGuide"));
    ASSERT_NE(guide, nullptr);
    // The named object is a loader that exists all the time; its `item` is null until the guide
    // itself has been created.
    EXPECT_NE(guide->property("item").value<QQuickItem*>(), nullptr) << "the guide did not load";
    EXPECT_EQ(propertyOf(root, "guideTitle", "text").toString(), QStringLiteral("Control Mode"));
    services.controlMode().exit();
    EXPECT_FALSE(propertyOf(root, "overlayRootView", "controlModeActive").toBool());
}

// The items of that name under `item`, delegates included (they are only in the item tree).
void collectNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        collectNamed(child, name, found);
    }
}

// The rings on screen under `item`.
void collectShownRings(QQuickItem* item, QList<QQuickItem*>& rings) {
    for (QQuickItem* child : item->childItems()) {
        // Leaves out the whole subtree, which loses nothing: an item's visibility already takes
        // its parents into account, so nothing under a hidden item can be visible.
        if (!child->isVisible())
            continue;
        if (child->objectName() == QLatin1String("focusRing"))
            rings.append(child);
        collectShownRings(child, rings);
    }
}

// A keyboard user goes round the notes list with Tab: the header's buttons, the search field,
// each note's row, and back; Shift+Tab goes the other way. Each control the keyboard reaches
// shows the focus ring and no other does (a text field shows its caret instead).
TEST_F(OverlayRoot, TabGoesRoundTheHeaderAndTheNotesListWithTheRingOnTheFocusedControl) {
    services.notes().createNote(QStringLiteral("Standup\nWhat I did"));
    services.notes().createNote(QStringLiteral("Retro\nWhat went well"));
    screens.setReduceMotion(true);
    controller.show();
    navigator.show(Navigator::Screen{Navigator::Screen::Kind::Notes});
    QQuickView* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    QQuickItem* root = panel->rootObject();
    ASSERT_NE(root, nullptr) << "the root view did not load";
    // The rows are created by the list after navigation. Pressing Tab before both exist would give
    // a shorter round.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QList<QQuickItem*> rows;
        collectNamed(panel->contentItem(), QStringLiteral("noteRow"), rows);
        return rows.size() == 2;
    })) << "the notes list did not show its rows";
    // An item gets active focus only in an active window, so the window must be active before the
    // keys are sent.
    panel->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isActive(); }));

    // Checks the ring at the current stop and returns the name of the focused item, or an empty
    // string when focus is on nothing or on the window's content item. Failures do not end the
    // walk, so the complete list of stops is still there for the later messages.
    const auto stop = [&](const char* how) -> QString {
        QQuickItem* focused = panel->activeFocusItem();
        if (focused == nullptr || focused == panel->contentItem())
            return QString();
        QList<QQuickItem*> rings;
        collectShownRings(panel->contentItem(), rings);
        // Text fields are recognized by accepting input methods, not by name, so a new field is
        // treated like the search field.
        const bool takesText = focused->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
        EXPECT_EQ(rings.size(), takesText ? 0 : 1) << how << " to " << focused->objectName().toStdString();
        // Reached even if the count above was wrong, so the list is checked again before its first
        // element is used.
        if (!takesText && rings.size() == 1) {
            // The one ring must be a direct child of the focused item; a single ring on another
            // control would satisfy the count alone.
            EXPECT_EQ(rings.first()->parentItem(), focused) << how << " to " << focused->objectName().toStdString();
        }
        return focused->objectName();
    };
    QStringList forward;
    // The round has six stops, so twelve presses contain a whole one wherever the walk enters it.
    // If the first stop comes last, at index 5, the round fills indices 5 to 10.
    for (int step = 0; step < 12; ++step) {
        QTest::keyClick(panel, Qt::Key_Tab);
        forward.append(stop("Tab"));
    }
    // Both rows share an object name, so this checks that each note is a stop of its own, not
    // which note comes first.
    const QStringList round = {QStringLiteral("newNoteButton"), QStringLiteral("settingsButton"),
                               QStringLiteral("hideButton"),    QStringLiteral("searchField"),
                               QStringLiteral("noteRow"),       QStringLiteral("noteRow")};
    const qsizetype start = forward.indexOf(round.first());
    // Without a match the index is -1, and the comparison below would say nothing useful.
    ASSERT_GE(start, 0) << forward.join(u',').toStdString();
    EXPECT_EQ(forward.mid(start, round.size()), round) << forward.join(u',').toStdString();
    QStringList backward;
    for (int step = 0; step < round.size(); ++step) {
        QTest::keyClick(panel, Qt::Key_Backtab);
        // Put in front, so the list reads in Tab order and can be compared with a slice of the
        // forward walk.
        backward.prepend(stop("Shift+Tab"));
    }
    EXPECT_EQ(backward.size(), round.size());
    // Shift+Tab retraces the last Tab stops.
    EXPECT_EQ(backward, forward.mid(forward.size() - 1 - round.size(), round.size()))
        << backward.join(u',').toStdString();
}

}  // namespace
}  // namespace mosk
