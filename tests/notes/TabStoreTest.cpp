/*
 * Checks how the tab store opens, selects, closes and titles tabs, and how that moves the tab
 * screen, the keyboard and the saved session. A test builds a strip through the store, performs
 * one action and compares two short texts: the strip, where "n:" is a note, "w:" a web page and a
 * star follows the selected tab, and the stack of screens, "home" or "home tab". Opening or
 * selecting a tab brings the tab screen to the top, so tests call navigator.show(Screen{}) first
 * when they need to start from home. Tables of cases cover closing, stepping, reusing web tabs,
 * choosing a note and titles.
 */
#include "TabsFixture.h"

#include "QtPrinters.h"

#include <QSignalSpy>

#include <functional>
#include <utility>
#include <vector>

namespace mosk {
namespace {

// The store is made in the constructor, so each test starts with a fresh, empty strip.
class TabStoreTest : public test::TabsFixture {
protected:
    TabStoreTest() { makeStore(); }

    // Tabs A, B, C (notes with those titles) with `selected` selected and the tab screen on
    // top of [home].
    void threeNoteTabs(int selected) {
        // A new tab goes in after the selected one and is selected itself, so opening in this
        // order gives A, B, C.
        for (const char* title : {"A", "B", "C"}) {
            store->openNote(note(QString::fromLatin1(title)), true);
        }
        // Going home first and then selecting leaves exactly one tab screen above home, whatever
        // the opening calls did to the stack.
        navigator.show(Screen{});
        store->select(selected);
    }
};

TEST_F(TabStoreTest, StartsEmptyWithNothingSelected) {
    EXPECT_TRUE(store->tabs().empty());
    EXPECT_FALSE(store->selectedID().has_value());
    EXPECT_EQ(store->selectedTitle(), QString());
    EXPECT_EQ(store->selectedSymbol(), QStringLiteral("square.grid.2x2"));
}

// The strip has `tabs` notes named A, B, C and so on; `selected` and `closed` are positions in it,
// counted from 0. The last two fields are the strip and the stack of screens afterwards.
struct CloseCase {
    const char* name;
    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
    int tabs;
    int selected;
    int closed;
    const char* strip;
    const char* stack;
};

class TabStoreCloseTest : public TabStoreTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(TabStoreCloseTest, SelectsTheFollowingTabAndStepsBackWhenTheSelectedTabCloses) {
    const CloseCase& c = GetParam();
    for (int i = 0; i < c.tabs; ++i) {
        store->openNote(note(QString(QChar(u'A' + i))), true);
    }
    navigator.show(Screen{});
    store->select(c.selected);
    // The cases tell stepping back from staying, which means something only if the tab screen is
    // on top before the close.
    ASSERT_EQ(stack(), QStringLiteral("home tab"));
    store->close(store->tabs()[size_t(c.closed)].id);
    EXPECT_EQ(strip(), QString::fromUtf8(c.strip));
    EXPECT_EQ(stack(), QString::fromUtf8(c.stack));
    EXPECT_EQ(saved(TabStore::kTabsKey).toArray().size(), c.tabs - 1) << "the session is saved";
}

// Closing B of A, B, C selects C, which moves into its place; closing the last tab selects the one
// before it. Both step back to home. Closing A while C is selected keeps C selected, though its
// position drops from 2 to 1, and the tab screen stays.
INSTANTIATE_TEST_SUITE_P(Tabs, TabStoreCloseTest,
                         testing::Values(CloseCase{"SelectedInTheMiddle", 3, 1, 1, "n:A n:C*", "home"},
                                         CloseCase{"SelectedLast", 3, 2, 2, "n:A n:B*", "home"},
                                         CloseCase{"OnlyTab", 1, 0, 0, "", "home"},
                                         CloseCase{"NotSelected", 3, 2, 0, "n:B n:C*", "home tab"}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(TabStoreTest, ClosingABlankNoteTabDeletesTheNoteUnlessAnotherTabShowsIt) {
    const Uuid blank = note(QStringLiteral(" \n\t"));
    const Uuid text = note(QStringLiteral("keep"));
    store->openNote(text, true);
    store->openNote(blank, true);
    store->openNote(blank, true);
    // Each close relies on the selection moving on: first from the second blank tab to the other
    // blank tab, then from that to the tab with text. The note may be deleted at the second close,
    // not at the first.
    store->close(*store->selectedID());
    EXPECT_TRUE(notes->note(blank).has_value()) << "still open in another tab";
    store->close(*store->selectedID());
    EXPECT_FALSE(notes->note(blank).has_value());
    store->close(*store->selectedID());
    EXPECT_TRUE(notes->note(text).has_value()) << "a note with text is never deleted by closing";
    EXPECT_TRUE(store->tabs().empty());
}

TEST_F(TabStoreTest, ClosingAWebTabStopsItsPageAndUnknownIdsDoNothing) {
    openWeb("https://example.org/");
    // A guarded pointer, because the page is deleted during the test and the last check needs to
    // see it become null.
    QPointer<test::FakeWebTab> page = web.made.last();
    store->close(Uuid::random());
    // The cast picks the overload that takes a page; a null page must leave the strip alone, like
    // an unknown ID.
    store->close(static_cast<WebTabBase*>(nullptr));
    EXPECT_EQ(store->count(), 1);
    store->close(static_cast<WebTabBase*>(page.data()));
    EXPECT_EQ(store->count(), 0);
    EXPECT_EQ(page->stopCount, 1);
    // The page is deleted later, not inside close(), which is why stopCount can still be read
    // above. Qt holds such deletions back until control returns to the event loop, so the test
    // delivers them itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull()) << "the page goes with its tab";
}

// `offset` is added to the selected position and wraps at both ends.
struct StepCase {
    const char* name;
    friend void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }
    int selected;
    int offset;
    const char* strip;
};

class TabStoreStepTest : public TabStoreTest, public testing::WithParamInterface<StepCase> {};

TEST_P(TabStoreStepTest, PreviousAndNextWrapAroundTheStrip) {
    const StepCase& c = GetParam();
    threeNoteTabs(c.selected);
    store->selectNext(c.offset);
    EXPECT_EQ(strip(), QString::fromUtf8(c.strip));
}

// With three tabs, 2 + 1 = 3 wraps to 0, and 0 - 1 = -1 wraps to 2.
INSTANTIATE_TEST_SUITE_P(Steps, TabStoreStepTest,
                         testing::Values(StepCase{"NextFromLastIsFirst", 2, 1, "n:A* n:B n:C"},
                                         StepCase{"PreviousFromFirstIsLast", 0, -1, "n:A n:B n:C*"},
                                         StepCase{"Next", 0, 1, "n:A n:B* n:C"},
                                         StepCase{"Previous", 2, -1, "n:A n:B* n:C"}),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST_F(TabStoreTest, FromAnotherScreenNextFirstShowsTheSelectedTabWithoutMoving) {
    threeNoteTabs(1);
    navigator.show(Screen{});
    // Coming from home, this call only brings B back into view. The same call made again, now with
    // the tab screen on top, moves on to C.
    store->selectNext(1);
    EXPECT_EQ(strip(), QStringLiteral("n:A n:B* n:C"));
    EXPECT_EQ(stack(), QStringLiteral("home tab"));
    store->selectNext(1);
    EXPECT_EQ(strip(), QStringLiteral("n:A n:B n:C*"));
}

TEST_F(TabStoreTest, OnAnEmptyStripNextAndSelectOutOfRangeChangeNothing) {
    store->selectNext(1);
    EXPECT_EQ(stack(), QStringLiteral("home"));
    threeNoteTabs(0);
    navigator.show(Screen{});
    // Taken after the setup, which writes to the settings itself. Positions 8 and -1 must neither
    // write, nor move the selection, nor leave home.
    const int writes = defaults.writeCount();
    store->select(8);
    store->select(-1);
    EXPECT_EQ(stack(), QStringLiteral("home"));
    EXPECT_EQ(strip(), QStringLiteral("n:A* n:B n:C"));
    EXPECT_EQ(defaults.writeCount(), writes);
}

// With A selected, D lands between A and B. With the last tab selected, E goes to the end.
TEST_F(TabStoreTest, InsertPutsTheTabAfterTheSelectedOne) {
    threeNoteTabs(0);
    store->openNote(note(QStringLiteral("D")), true);
    EXPECT_EQ(strip(), QStringLiteral("n:A n:D* n:B n:C"));
    store->select(3);
    store->openNote(note(QStringLiteral("E")), true);
    EXPECT_EQ(strip(), QStringLiteral("n:A n:D n:B n:C n:E*"));
}

TEST_F(TabStoreTest, OpenNoteSelectsItsFirstTabUnlessANewTabIsAsked) {
    const Uuid a = note(QStringLiteral("A"));
    store->openNote(a, true);
    store->openNote(note(QStringLiteral("B")), true);
    // The note has a tab already, so that one is selected and the strip does not grow.
    store->openNote(a, false);
    EXPECT_EQ(strip(), QStringLiteral("n:A* n:B"));
    store->openNote(a, true);
    EXPECT_EQ(strip(), QStringLiteral("n:A n:A* n:B"));
    // The ID belongs to no note, yet a tab is opened for it after the selected one.
    store->openNote(Uuid::random(), false);
    EXPECT_EQ(strip(), QStringLiteral("n:A n:A n:Note* n:B")) << "a missing note is titled Note";
}

// `open` is the address asked for on a strip with a page at chat.example.com, a blank web tab and
// note A, which is selected.
struct WebsiteCase {
    const char* name;
    friend void PrintTo(const WebsiteCase& c, std::ostream* out) { *out << c.name; }
    const char* open;
    bool inNewTab;
    const char* strip;
};

class TabStoreWebsiteTest : public TabStoreTest, public testing::WithParamInterface<WebsiteCase> {};

TEST_P(TabStoreWebsiteTest, ReusesATabOfTheSameHost) {
    const WebsiteCase& c = GetParam();
    openWeb("https://chat.example.com/c/1");
    insertBlankWebTab();
    store->openNote(note(QStringLiteral("A")), true);
    // Pages made so far; the count stays the same when an existing tab is reused.
    const int made = int(web.made.size());
    store->openWebsite(QUrl(QString::fromLatin1(c.open)), c.inNewTab);
    EXPECT_EQ(strip(), QString::fromUtf8(c.strip));
    // The star right after the first tab means the old tab was reused. In the new-tab case the
    // same host also comes first but without a star, so these checks are left out there.
    if (QString::fromUtf8(c.strip).startsWith(QStringLiteral("w:chat.example.com*"))) {
        EXPECT_EQ(web.made.size(), made);
        EXPECT_EQ(web.made.first()->url(), QUrl(QStringLiteral("https://chat.example.com/c/1")))
            << "the page is not sent anywhere";
    }
}

// Hosts are compared, not paths: /other goes to the tab that shows /c/1. An address without a host
// matches nothing, not even the blank tab, which has no host either, and gets a tab of its own.
INSTANTIATE_TEST_SUITE_P(Sites, TabStoreWebsiteTest,
                         testing::Values(WebsiteCase{"SameHost", "https://chat.example.com/other", false,
                                                     "w:chat.example.com* w: n:A"},
                                         WebsiteCase{"SameHostInNewTab", "https://chat.example.com/", true,
                                                     "w:chat.example.com w: n:A w:chat.example.com*"},
                                         WebsiteCase{"OtherHost", "https://docs.example.com/", false,
                                                     "w:chat.example.com w: n:A w:docs.example.com*"},
                                         WebsiteCase{"NoHost", "about:blank", false, "w:chat.example.com w: n:A w:*"}),
                         [](const testing::TestParamInfo<WebsiteCase>& info) { return info.param.name; });

// `result` is what selectANote() returns: true when a note tab is now shown, false when there was
// no note with text to show. `setUp` also gets the fixture, for cases that have to move the clock.
struct SelectANoteCase {
    const char* name;
    friend void PrintTo(const SelectANoteCase& c, std::ostream* out) { *out << c.name; }
    // Builds the strip and notes; the store then runs selectANote() with a web tab selected.
    std::function<void(test::TabsFixture&, TabStore&, NotesLibrary&)> setUp;
    bool result;
    const char* strip;
};

class TabStoreSelectANoteTest : public TabStoreTest, public testing::WithParamInterface<SelectANoteCase> {};

TEST_P(TabStoreSelectANoteTest, MakesANoteTabTheShownTab) {
    const SelectANoteCase& c = GetParam();
    c.setUp(*this, *store, *notes);
    // Starting from home makes the stack show whether selectANote() brought up the tab screen;
    // when it returns false it must stay on home.
    navigator.show(Screen{});
    EXPECT_EQ(store->selectANote(), c.result);
    EXPECT_EQ(strip(), QString::fromUtf8(c.strip));
    EXPECT_EQ(stack(), c.result ? QStringLiteral("home tab") : QStringLiteral("home"));
}

// The order of choice is: the selected tab if it is a note, then the note shown last, then the
// first note tab, then a new tab for the newest note with text. If none of these exists, strip and
// selection stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Branches, TabStoreSelectANoteTest,
    testing::Values(SelectANoteCase{"SelectedNoteTab",
                                    [](auto&, TabStore& s, NotesLibrary& n) {
                                        s.openNote(n.create(QStringLiteral("A")), true);
                                        s.openNote(n.create(QStringLiteral("B")), true);
                                    },
                                    true, "n:A n:B*"},
                    SelectANoteCase{"LastNoteTabWhileAWebTabIsSelected",
                                    [](auto&, TabStore& s, NotesLibrary& n) {
                                        s.openNote(n.create(QStringLiteral("A")), true);
                                        s.openNote(n.create(QStringLiteral("B")), true);
                                        s.openWebsite(QUrl(QStringLiteral("https://example.org/")), true);
                                    },
                                    true, "n:A n:B* w:example.org"},
                    SelectANoteCase{"FirstTabOfTheLastNoteOpenTwice",
                                    [](auto&, TabStore& s, NotesLibrary& n) {
                                        // The strip becomes A, B, A and the web page. The second A
                                        // was shown last, but it is the first tab of that note
                                        // that gets selected.
                                        const Uuid a = n.create(QStringLiteral("A"));
                                        s.openNote(a, true);
                                        s.openNote(n.create(QStringLiteral("B")), true);
                                        s.openNote(a, true);
                                        s.openWebsite(QUrl(QStringLiteral("https://example.org/")), true);
                                    },
                                    true, "n:A* n:B n:A w:example.org"},
                    SelectANoteCase{"FirstNoteTabWhenTheLastOneClosed",
                                    [](auto&, TabStore& s, NotesLibrary& n) {
                                        s.openNote(n.create(QStringLiteral("A")), true);
                                        s.openNote(n.create(QStringLiteral("B")), true);
                                        s.openNote(n.create(QStringLiteral("C")), true);
                                        // Kept before the web page takes the selection, as C's tab
                                        // is closed by its ID afterwards.
                                        const Uuid c = *s.selectedID();
                                        s.openWebsite(QUrl(QStringLiteral("https://example.org/")), true);
                                        s.close(c);
                                        // After the close the strip is A, B and the web page, so
                                        // position 2 is the web page. With C gone the choice falls
                                        // on A, the first note tab, and not on its neighbour B.
                                        s.select(2);
                                    },
                                    true, "n:A* n:B w:example.org"},
                    SelectANoteCase{"NewTabOfTheNewestNoteWithText",
                                    [](test::TabsFixture& f, TabStore& s, NotesLibrary& n) {
                                        n.create(QStringLiteral("older"));
                                        // The clock moves between the notes so that their dates
                                        // differ. The blank note is the newest of all three and is
                                        // passed over.
                                        f.scheduler.advance(std::chrono::seconds(1));
                                        n.create(QStringLiteral("newest"));
                                        f.scheduler.advance(std::chrono::seconds(1));
                                        n.create(QStringLiteral("  \n"));
                                        s.openWebsite(QUrl(QStringLiteral("https://example.org/")), true);
                                    },
                                    true, "w:example.org n:newest*"},
                    SelectANoteCase{"OnlyBlankNotes",
                                    [](auto&, TabStore& s, NotesLibrary& n) {
                                        n.create(QStringLiteral(" "));
                                        s.openWebsite(QUrl(QStringLiteral("https://example.org/")), true);
                                    },
                                    false, "w:example.org*"},
                    SelectANoteCase{"NoNotes", [](auto&, TabStore&, NotesLibrary&) {}, false, ""}),
    [](const testing::TestParamInfo<SelectANoteCase>& info) { return info.param.name; });

TEST_F(TabStoreTest, NewNoteMakesAnEmptyNoteInEditModeAndAsksForTheKeyboard) {
    // Starts in the other mode, so that the switch to Edit can be seen.
    preferences.setNotesMode(Preferences::NotesMode::Present);
    store->newNote();
    store->newNote();
    EXPECT_EQ(notes->notes().size(), 2u);
    EXPECT_EQ(strip(), QStringLiteral("n:New Note n:New Note*"));
    EXPECT_EQ(preferences.notesMode(), Preferences::NotesMode::Edit);
    // A running count, one for each new note, while pendingFocus() is a flag that stays set until
    // it is cleared.
    EXPECT_EQ(notes->focusRequest(), 2);
    EXPECT_TRUE(notes->pendingFocus());
    EXPECT_EQ(stack(), QStringLiteral("home tab"));
    EXPECT_EQ(store->selectedSymbol(), QStringLiteral("note.text"));
}

// Whatever shows a note tab (the next or previous tab, a tab by number, opening a note that
// has a tab or not) gives its editor the keyboard; showing a web tab asks nothing of it.
TEST_F(TabStoreTest, ShowingANoteTabAsksItsEditorForTheKeyboard) {
    // The web page opens after the selected A, which gives A, web, B, C. It keeps position 1
    // through all the steps, since the one new tab, D, goes in behind it.
    threeNoteTabs(0);
    openWeb("https://example.org/");
    const Uuid a = *store->tabs().front().noteID();
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"next", [&] { store->selectNext(1); }},
        {"previous", [&] { store->selectNext(-1); }},
        {"by number", [&] { store->select(2); }},
        {"open with a tab", [&] { store->openNote(a, false); }},
        {"open in a new tab", [&] { store->openNote(note(QStringLiteral("D")), true); }},
    };
    for (const auto& [name, step] : steps) {
        store->select(1);  // the web tab
        // Cleared after the web tab is selected, so that a flag left by the step before cannot
        // pass for this step's own request.
        notes->setPendingFocus(false);
        const int requests = notes->focusRequest();
        step();
        EXPECT_EQ(notes->focusRequest(), requests + 1) << name;
        EXPECT_TRUE(notes->pendingFocus()) << name;
    }
    notes->setPendingFocus(false);
    const int requests = notes->focusRequest();
    store->select(1);
    EXPECT_EQ(notes->focusRequest(), requests) << "a web tab";
    EXPECT_FALSE(notes->pendingFocus());
}

// Deleting the note in the library does not touch the strip; its tabs stay, titled "Note", until
// the store is told. The selected tab is one of those removed, and the selection moves to B.
TEST_F(TabStoreTest, NoteWasDeletedRemovesEveryTabOfThatNote) {
    const Uuid a = note(QStringLiteral("A"));
    store->openNote(a, true);
    store->openNote(note(QStringLiteral("B")), true);
    store->openNote(a, true);
    notes->deleteNote(a);
    EXPECT_EQ(strip(), QStringLiteral("n:Note n:B n:Note*")) << "tabs of deleted notes stay until told";
    store->noteWasDeleted(a);
    EXPECT_EQ(strip(), QStringLiteral("n:B*"));
}

TEST_F(TabStoreTest, ScrollAndFocusActOnlyWhileTheTabScreenIsOnTop) {
    openWeb("https://example.org/");
    test::FakeWebTab* page = web.made.last();
    QSignalSpy noteScrolls(store.get(), &TabStore::noteScrollRequested);
    // The web tab stays selected but is covered by home, so scrolling and focusing must not reach
    // its page.
    navigator.show(Screen{});
    store->scrollSelected(0.8);
    store->focusSelectedContent();
    EXPECT_TRUE(page->scrolled.isEmpty());
    EXPECT_EQ(page->focusCount, 0);
    EXPECT_EQ(store->visibleWebTab(), nullptr);

    // An offset of 0 shows the selected tab without moving to another.
    store->selectNext(0);
    store->scrollSelected(-0.8);
    store->focusSelectedContent();
    // Just the second scroll is listed: the 0.8 asked for while home was on top was dropped, not
    // kept for later.
    EXPECT_EQ(page->scrolled, QList<double>{-0.8});
    EXPECT_EQ(page->focusCount, 1);
    EXPECT_EQ(store->visibleWebTab(), page);

    store->openNote(note(QStringLiteral("A")), true);
    // Taken after openNote(), which asks for the keyboard too; the one request more must come from
    // focusSelectedContent().
    const int requests = notes->focusRequest();
    store->scrollSelected(0.8);
    store->focusSelectedContent();
    ASSERT_EQ(noteScrolls.count(), 1);
    EXPECT_EQ(noteScrolls.at(0).at(0).toDouble(), 0.8);
    EXPECT_EQ(notes->focusRequest(), requests + 1);
    EXPECT_EQ(store->visibleNoteID(), notes->recent().front().id);
}

// The store is also a list model with one row for each tab, and its roles must agree with
// selectedTitle() after the note's text changes.
TEST_F(TabStoreTest, TheTitleFollowsTheNoteAndTheListModelShowsTheStrip) {
    const Uuid a = note(QStringLiteral("# Opening\nbody"));
    store->openNote(a, true);
    QSignalSpy titles(store.get(), &TabStore::selectedTitleChanged);
    notes->setText(QStringLiteral("# Closing"), a);
    EXPECT_EQ(store->selectedTitle(), QStringLiteral("Closing"));
    // At least one signal is asked for, not exactly one, so the store is free to announce a change
    // more than once.
    EXPECT_GE(titles.count(), 1);
    const QModelIndex row = store->index(0);
    EXPECT_EQ(store->data(row, TabStore::TitleRole).toString(), QStringLiteral("Closing"));
    EXPECT_EQ(store->data(row, TabStore::NoteIDRole).toString(), NotesLibrary::idText(a));
    EXPECT_TRUE(store->data(row, TabStore::IsSelectedRole).toBool());
    EXPECT_EQ(store->roleNames().value(TabStore::WebTabRole), QByteArray("webTab"));
}

// The title reads the text only as far as its first meaningful line, wherever that is.
struct TitleCase {
    // `text` is the whole note and `title` what its tab shows.
    const char* name;
    friend void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }
    QString text;
    QString title;
};

class TabStoreTitleTest : public TabStoreTest, public testing::WithParamInterface<TitleCase> {};

TEST_P(TabStoreTitleTest, IsTheFirstMeaningfulLine) {
    store->openNote(note(GetParam().text), true);
    EXPECT_EQ(store->selectedTitle(), GetParam().title);
}

// Blank lines, with either kind of line ending, and lines in square brackets are passed over, and
// heading marks are taken off. A line of 9,000 letters is cut to 60 and an ellipsis. The long runs
// push the title far into the text, so a search that stopped after a fixed length would miss it.
INSTANTIATE_TEST_SUITE_P(
    Texts, TabStoreTitleTest,
    testing::Values(
        TitleCase{"FirstLine", QStringLiteral("# Talk\n") + QString(50'000, u'x'), QStringLiteral("Talk")},
        TitleCase{"AfterManyBlankLines", QString(30'000, u'\n') + QStringLiteral("[pause]\n## Late title\nbody"),
                  QStringLiteral("Late title")},
        TitleCase{"AfterWindowsBlankLines", QStringLiteral("\r\n").repeated(5'000) + QStringLiteral("Found"),
                  QStringLiteral("Found")},
        TitleCase{"OneLongLine", QString(9'000, u'a'), QString(60, u'a') + QStringLiteral("\u2026")},
        TitleCase{"NothingMeaningful", QString(10'000, u'\n') + QStringLiteral("[cue]"), QStringLiteral("New Note")}),
    [](const testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

TEST_F(TabStoreTest, EverySelectionIsSavedAlsoOfTheSelectedTab) {
    threeNoteTabs(1);
    // Counted after the setup, whose openings and selections write as well. Tab 1 is selected
    // already, and selecting it again still stores both the list and the position, hence 2 more
    // writes.
    const int writes = defaults.writeCount();
    store->select(1);
    EXPECT_EQ(defaults.writeCount(), writes + 2) << "both keys rewritten";
}

}  // namespace
}  // namespace mosk
