/*
 * Saves a tab strip to the settings, restarts on the same settings and checks which tabs and which
 * selection come back. Tabs are stored as text entries, "note:" with an ID or "web:" with an
 * address, next to the position of the selected one. That position counts stored tabs, not those
 * on screen, so tabs that are left out shift it. In the expected strips "n:" is a note tab, "w:" a
 * web tab, and a star follows the selected one. When no usable list is stored, older settings or
 * an imported note fill the strip instead.
 */
#include "TabsFixture.h"

#include "QtPrinters.h"

#include <QJsonArray>

namespace mosk {
namespace {

class TabSessionTest : public test::TabsFixture {
protected:
    TabSessionTest() { makeStore(); }

    // A missing list reads as an empty one, so tests that need to tell the two apart look at the
    // settings themselves.
    QStringList savedTabs() const {
        QStringList entries;
        for (const QJsonValue& entry : saved(TabStore::kTabsKey).toArray()) {
            entries.append(entry.toString());
        }
        return entries;
    }
    static QString noteEntry(const Uuid& id) { return QStringLiteral("note:") + NotesLibrary::idText(id); }
};

TEST_F(TabSessionTest, TheStripAndItsSelectionComeBackAfterARestart) {
    const Uuid a = note(QStringLiteral("A"));
    const Uuid b = note(QStringLiteral("B"));
    store->openNote(a, true);
    openWeb("https://example.org/page?q=1");
    store->openNote(b, true);
    store->select(1);
    EXPECT_EQ(savedTabs(),
              (QStringList{noteEntry(a), QStringLiteral("web:https://example.org/page?q=1"), noteEntry(b)}));
    EXPECT_EQ(saved(TabStore::kSelectedTabKey), QJsonValue(1));

    navigator.show(Screen{});
    restart();
    EXPECT_EQ(strip(), QStringLiteral("n:A w:example.org* n:B"));
    EXPECT_EQ(web.made.last()->url(), QUrl(QStringLiteral("https://example.org/page?q=1")));
    // B was the last note tab shown before the restart. That is not stored, so the first note tab
    // takes its place.
    EXPECT_EQ(store->lastNoteTabID(), store->tabs().front().id);
    EXPECT_EQ(stack(), QStringLiteral("home")) << "restoring never shows the tab screen";
}

// On screen B is the third tab, but the blank tab before it is not stored, so its saved position
// is 1.
TEST_F(TabSessionTest, ABlankWebTabIsNeverSavedNorCounted) {
    insertBlankWebTab();
    store->openNote(note(QStringLiteral("A")), true);
    store->openNote(note(QStringLiteral("B")), true);
    EXPECT_EQ(savedTabs().size(), 2);
    EXPECT_EQ(saved(TabStore::kSelectedTabKey), QJsonValue(1));
    restart();
    EXPECT_EQ(strip(), QStringLiteral("n:A n:B*"));

    insertBlankWebTab();
    // The selected tab is now the blank one, which has no position among the stored tabs; 0 is
    // written and A is selected after the restart.
    EXPECT_EQ(saved(TabStore::kSelectedTabKey), QJsonValue(0));
    restart();
    EXPECT_EQ(strip(), QStringLiteral("n:A* n:B"));
}

TEST_F(TabSessionTest, APageOnAnAddressOfAnotherKindIsNotSaved) {
    openWeb("https://example.org/");
    insertBlankWebTab();
    auto* page = static_cast<test::FakeWebTab*>(store->selectedTab()->webTab());
    page->navigate(QUrl(QStringLiteral("qrc:/qt/qml/Mosk/Web/WebPage.qml")));
    // The store saves a page's new address on the next turn of the event loop, so pending events
    // must run before the settings are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(savedTabs(), QStringList{QStringLiteral("web:https://example.org/")});
    EXPECT_EQ(saved(TabStore::kSelectedTabKey), QJsonValue(0));
}

TEST_F(TabSessionTest, APageThatMovesIsSavedOnTheNextTurn) {
    insertBlankWebTab();
    EXPECT_TRUE(savedTabs().isEmpty());
    auto* page = static_cast<test::FakeWebTab*>(store->tabs().front().webTab());
    page->navigate(QUrl(QStringLiteral("https://example.org/")));
    QCoreApplication::processEvents();
    EXPECT_EQ(savedTabs(), QStringList{QStringLiteral("web:https://example.org/")});
}

struct RestoreCase {
    const char* name;
    // GoogleTest finds this by argument and prints the case's name instead of its raw bytes.
    friend void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }
    // The stored "tabs.v2" (with the notes A, B, C: "A" stands for A's entry, "gone" for a
    // note that no longer exists) and "selectedTab.v2".
    QStringList entries;
    QJsonValue position;
    const char* strip;
};

class TabSessionRestoreTest : public TabSessionTest, public testing::WithParamInterface<RestoreCase> {};

TEST_P(TabSessionRestoreTest, RestoresByTheseRules) {
    const RestoreCase& c = GetParam();
    QMap<QString, QString> entryOf{{QStringLiteral("A"), noteEntry(note(QStringLiteral("A")))},
                                   {QStringLiteral("B"), noteEntry(note(QStringLiteral("B")))},
                                   {QStringLiteral("C"), noteEntry(note(QStringLiteral("C")))},
                                   {QStringLiteral("gone"), noteEntry(Uuid::random())}};
    QJsonArray stored;
    for (const QString& entry : c.entries) {
        // The short names become real entries; any other text is stored as it stands, which lets a
        // case hold malformed entries.
        stored.append(entryOf.value(entry, entry));
    }
    defaults.setValue(TabStore::kTabsKey, stored);
    defaults.setValue(TabStore::kSelectedTabKey, c.position);
    // Set in each case to show that a valid new list, even an empty one, keeps the older settings
    // from being read or removed.
    defaults.setValue(TabStore::kOlderWebTabsKey, QJsonArray{QStringLiteral("https://old.example.org/")});
    restart();
    EXPECT_EQ(strip(), QString::fromUtf8(c.strip));
    EXPECT_TRUE(defaults.contains(TabStore::kOlderWebTabsKey)) << "the older keys are not read";
}

// A position outside the restored tabs selects the first: with A, B and a missing note, position 2
// is past the two that remain. In OnlyWebAddresses three entries are refused, so position 0 means
// the fourth. The scheme is matched without regard to case, as "HTTP:" shows.
INSTANTIATE_TEST_SUITE_P(
    Sessions, TabSessionRestoreTest,
    testing::Values(RestoreCase{"SavedPosition", {"A", "B", "C"}, 2, "n:A n:B n:C*"},
                    // The position counts restored tabs: the tab after the one that was selected.
                    RestoreCase{"AMissingNoteShiftsThePosition", {"A", "gone", "B", "C"}, 2, "n:A n:B n:C*"},
                    RestoreCase{"PositionPastTheEndAfterAMissingNote", {"A", "B", "gone"}, 2, "n:A* n:B"},
                    RestoreCase{"NegativePosition", {"A", "B"}, -1, "n:A* n:B"},
                    RestoreCase{"TooLargePosition", {"A", "B"}, 9, "n:A* n:B"},
                    RestoreCase{"MissingPosition", {"A", "B"}, QJsonValue(), "n:A* n:B"},
                    RestoreCase{"WebWithNothingAfterThePrefix", {"web:", "A"}, 0, "n:A*"},
                    // Only web addresses come back: the program's own files and other kinds
                    // of address stay closed.
                    RestoreCase{"OnlyWebAddresses",
                                {"web:qrc:/qt/qml/Mosk/Web/WebPage.qml", "web:file:///etc/passwd",
                                 "web:chrome://crash", "web:HTTP://example.org/", "A"},
                                0,
                                "w:example.org* n:A"},
                    RestoreCase{"UnknownPrefixesAndBadIds", {"file:/etc/passwd", "note:nope", "A"}, 0, "n:A*"},
                    RestoreCase{"TheSameNoteTwice", {"A", "A"}, 1, "n:A n:A*"},
                    RestoreCase{"EmptyListMeansNoTabsAndNoMigration", {}, 0, ""}),
    [](const testing::TestParamInfo<RestoreCase>& info) { return info.param.name; });

TEST_F(TabSessionTest, TheOlderKeysAreTakenOverOnce) {
    const Uuid legacy = note(QStringLiteral("Legacy"));
    defaults.remove(TabStore::kTabsKey);
    // The ID is stored in lower case to check that reading it does not depend on case.
    defaults.setValue(NotesLibrary::kMigratedNoteIDKey, NotesLibrary::idText(legacy).toLower());
    defaults.setValue(TabStore::kOlderWebTabsKey,
                      QJsonArray{QStringLiteral("https://x.example.org/"), QString(), QStringLiteral("::bad::")});
    // Out of the three older addresses the empty and the malformed one are dropped. With the note
    // in front two tabs come back, so position 3 is out of range and the first is selected.
    defaults.setValue(TabStore::kOlderSelectedTabKey, 3);
    restart();
    EXPECT_EQ(strip(), QStringLiteral("n:Legacy* w:x.example.org"));
    EXPECT_FALSE(defaults.contains(TabStore::kOlderWebTabsKey));
    EXPECT_FALSE(defaults.contains(TabStore::kOlderSelectedTabKey));
    EXPECT_TRUE(defaults.contains(NotesLibrary::kMigratedNoteIDKey));
    EXPECT_EQ(savedTabs().size(), 2);

    // The first restart stored a new list, and from then on that list is used, whatever the older
    // setting holds.
    defaults.setValue(TabStore::kOlderWebTabsKey, QJsonArray{QStringLiteral("https://y.example.org/")});
    restart();
    EXPECT_EQ(strip(), QStringLiteral("n:Legacy* w:x.example.org")) << "never read again";
}

// Numbers in the list make the whole of it unusable, and the store falls back to the older web
// tabs as if nothing were stored.
TEST_F(TabSessionTest, AStoredListThatIsNotAllTextCountsAsMissing) {
    defaults.setValue(TabStore::kTabsKey, QJsonArray{1, 2});
    defaults.setValue(TabStore::kOlderWebTabsKey, QJsonArray{QStringLiteral("https://x.example.org/")});
    restart();
    EXPECT_EQ(strip(), QStringLiteral("w:x.example.org*"));
}

// A legacy note imported at the first start opens in a tab when no strip was saved.
TEST_F(TabSessionTest, TheImportedLegacyNoteOpensInTheFirstTab) {
    files.put(QStringLiteral("Notes.txt"), "# From before\n");
    // A stored list, even an empty one, would be taken as the session and keep the imported note
    // from opening.
    defaults.remove(TabStore::kTabsKey);
    restart();
    EXPECT_EQ(strip(), QStringLiteral("n:From before*"));
}

}  // namespace
}  // namespace mosk
