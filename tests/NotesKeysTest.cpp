/*
 * Sends the overlay's key equivalents for notes and checks the tab, the preferences and the
 * editor's focus request that result. Keys go in through the same lookup in each test, and its
 * result tells whether the combination was handled. The zoom suite shows that one key changes one
 * of two stored font sizes, chosen by the selected tab and the notes mode.
 */
#include "AppOnFakes.h"
#include "KeyEquivalents.h"
#include "NotesLibrary.h"
#include "TabStore.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mosk {
namespace {

// The View menu's keys that reach the notes, through the overlay's key equivalents.
class NotesKeys : public testing::Test, protected test::AppOnFakes {
protected:
    bool press(Qt::KeyboardModifiers modifiers, Qt::Key key) {
        return services.keyEquivalents().perform(QKeyCombination(modifiers, key));
    }
};

TEST_F(NotesKeys, CtrlNOpensAnEmptyNoteInEditModeAndAsksTheEditorForFocus) {
    // Begins in Present so that ending in Edit is the work of the key and not the mode it started
    // with.
    preferences.setNotesMode(Preferences::NotesMode::Present);
    // The request is a counter, so the test compares it with its earlier value instead of
    // expecting a fixed number.
    const int requests = services.notes().focusRequest();
    ASSERT_TRUE(press(Qt::ControlModifier, Qt::Key_N));
    const std::optional<OverlayTab> tab = services.tabs().selectedTab();
    // Guards the dereferences of the tab and its note ID on the next line.
    ASSERT_TRUE(tab && tab->isNote());
    EXPECT_EQ(services.notes().text(*tab->noteID()), QString());
    EXPECT_EQ(preferences.notesMode(), Preferences::NotesMode::Edit);
    EXPECT_GT(services.notes().focusRequest(), requests);
    EXPECT_TRUE(services.notes().pendingFocus());
    EXPECT_TRUE(controller.isVisible());
}

// One zoom key with the font size it starts from and both sizes expected afterwards, so that a
// change to the wrong one is caught too.
struct ZoomCase {
    const char* name;
    bool noteTab;
    Preferences::NotesMode mode;
    double start;
    Qt::Key key;
    double notesAfter;    // notesFontSize after the key
    double presentAfter;  // presentFontSize after the key
};

void PrintTo(const ZoomCase& c, std::ostream* out) { *out << c.name; }

class NotesZoom : public NotesKeys, public testing::WithParamInterface<ZoomCase> {};

TEST_P(NotesZoom, StepsTheFontOfWhatTheSelectedTabShows) {
    const ZoomCase& c = GetParam();
    // The zoom keys act while the overlay holds the keyboard.
    controller.focus();
    if (c.noteTab) {
        services.tabs().newNote();
    }
    // Set after the note is opened, so that opening it cannot replace the mode the case asks for.
    preferences.setNotesMode(c.mode);
    // Puts the start value into the size the key should change and a fixed value into the other.
    // For presentationBiggerStopsAt72 the sizes start at 18 and 71 and end at 18 and 72. Without a
    // note tab the editor's size is the one under test even in Present, so noTabZoomsTheEditor
    // goes from 18 to 20 and leaves 30 alone.
    preferences.setNotesFontSize(c.mode == Preferences::NotesMode::Edit || !c.noteTab ? c.start : 18);
    preferences.setPresentFontSize(c.mode == Preferences::NotesMode::Present && c.noteTab ? c.start : 30);
    ASSERT_TRUE(press(Qt::ControlModifier, c.key));
    EXPECT_DOUBLE_EQ(preferences.notesFontSize(), c.notesAfter);
    EXPECT_DOUBLE_EQ(preferences.presentFontSize(), c.presentAfter);
}

using M = Preferences::NotesMode;
// The editor's size moves by 2 and is held between 12 and 48: 13 goes to 12 instead of 11, and 47
// to 48 instead of 49. Key 0 returns the editor to 18 and the presentation to 30, and the plus key
// acts like the equals key.
INSTANTIATE_TEST_SUITE_P(Cases, NotesZoom,
                         testing::Values(ZoomCase{"editorBigger", true, M::Edit, 18, Qt::Key_Equal, 20, 30},
                                         ZoomCase{"editorBiggerWithPlus", true, M::Edit, 18, Qt::Key_Plus, 20, 30},
                                         ZoomCase{"editorSmallerStopsAt12", true, M::Edit, 13, Qt::Key_Minus, 12, 30},
                                         ZoomCase{"editorBiggerStopsAt48", true, M::Edit, 47, Qt::Key_Equal, 48, 30},
                                         ZoomCase{"editorActualSize", true, M::Edit, 31, Qt::Key_0, 18, 30},
                                         ZoomCase{"noTabZoomsTheEditor", false, M::Present, 18, Qt::Key_Equal, 20, 30},
                                         ZoomCase{"presentationBiggerStopsAt72", true, M::Present, 71, Qt::Key_Equal,
                                                  18, 72},
                                         ZoomCase{"presentationActualSize", true, M::Present, 50, Qt::Key_0, 18, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
