/*
 * Drives the notes library and the tab store together through the app's own entry points: hot key
 * actions, the overlay's focus call and the app delegate's termination hook. Tests create notes in
 * the library, open them as tabs, act once or twice, then read the result from the preferences,
 * the toast, the fake files or the fake defaults.
 */
#include "AppDelegate.h"
#include "AppOnFakes.h"
#include "NotesLibrary.h"
#include "TabStore.h"

#include "QtPrinters.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace mosk {
namespace {

// The notes library and the tab store as the composition root wires them, on fakes.
class NotesInApp : public testing::Test, protected test::AppOnFakes {
protected:
    NotesInApp() {
        screens.setScreens({{QStringLiteral("Display"), QRectF(0, 0, 1600, 1000), QRectF(0, 0, 1600, 1000)}});
    }
    NotesLibrary& notes = services.notes();
    TabStore& tabs = services.tabs();
    // No toast reads as an empty string, so a comparison fails instead of dereferencing null.
    QString toastText() const { return controller.toast() ? controller.toast()->text : QString(); }
};

TEST_F(NotesInApp, PresentNotesSwitchesTheModeOfTheShownNoteTab) {
    tabs.openNote(notes.create(QStringLiteral("# Talk")), true);
    navigator.show(Navigator::Screen{});
    services.perform(HotKeyAction::PresentNotes);
    EXPECT_EQ(preferences.notesMode(), Preferences::NotesMode::Present);
    EXPECT_EQ(toastText(), QStringLiteral("Present"));
    EXPECT_EQ(navigator.title(), QStringLiteral("Talk"));
    services.perform(HotKeyAction::PresentNotes);
    EXPECT_EQ(preferences.notesMode(), Preferences::NotesMode::Edit);
    EXPECT_EQ(toastText(), QStringLiteral("Edit"));
}

TEST_F(NotesInApp, NextTabWrapsAndFlashesTheNewTab) {
    tabs.openNote(notes.create(QStringLiteral("First")), true);
    tabs.openNote(notes.create(QStringLiteral("Second")), true);
    // The note opened last is the selected one, so the next tab after Second wraps round to First.
    services.perform(HotKeyAction::NextTab);
    EXPECT_EQ(tabs.selectedTitle(), QStringLiteral("First"));
    EXPECT_EQ(toastText(), QStringLiteral("First"));
    EXPECT_EQ(controller.toast()->symbol, QStringLiteral("note.text"));
}

TEST_F(NotesInApp, FocusingTheOverlayWithContentFocusesTheNoteEditor) {
    tabs.openNote(notes.create(QStringLiteral("A")), true);
    // Cleared here, with the counter read just after, so that both checks below depend on the
    // focus call and not on opening the tab.
    notes.setPendingFocus(false);
    const int requests = notes.focusRequest();
    controller.focus(true);
    EXPECT_EQ(notes.focusRequest(), requests + 1);
    EXPECT_TRUE(notes.pendingFocus());
}

TEST_F(NotesInApp, QuittingWritesPendingNotesThenTheStrip) {
    const Uuid id = notes.create(QString());
    tabs.openNote(id, true);
    notes.setText(QStringLiteral("typed just before quitting"), id);
    // No time passes after the edit, so its delayed save has not run and the text can reach the
    // file only through this call.
    AppDelegate(services).applicationWillTerminate();
    EXPECT_EQ(noteFiles.bytes(QStringLiteral("Notes/") + NotesLibrary::fileName(id)), "typed just before quitting");
    EXPECT_EQ(defaults.value(TabStore::kTabsKey).toArray().size(), 1);
    EXPECT_GE(defaults.flushCount(), 1);
}

}  // namespace
}  // namespace mosk
