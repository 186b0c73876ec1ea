/*
 * Checks how notes are presented in a list: short dates, search and its section title, the roles
 * of a row, and the delete, open and present actions. A fake note access holds the notes and
 * records the actions, while a fixed time and the en_US locale make the date texts predictable.
 * Most tests set a query or call an action and then read the rows back through the model's roles.
 */
#include "FakeNoteAccess.h"
#include "NoteDates.h"
#include "NotesList.h"

#include <gtest/gtest.h>

namespace mosk {
namespace {

// Mid-afternoon, so that "this morning" and "yesterday" can both lie less than a day back.
const QDateTime kNow(QDate(2026, 12, 16), QTime(15, 30));

struct DateCase {
    const char* name;
    QDateTime date;
    QString text;
};

class ShortDates : public testing::TestWithParam<DateCase> {};

TEST_P(ShortDates, ReadAsTheUserExpects) {
    EXPECT_EQ(NoteDates::shortDate(GetParam().date, kNow, QStringLiteral("en_US")), GetParam().text);
}

// Days are calendar days, not spans of 24 hours: 23:59 on the 15th is under 16 hours before now
// and still reads "Yesterday". A date in the future reads "Just now", and an earlier year is not
// shown. The time of day has a narrow no-break space (U+202F) before AM, which does not equal a
// plain space.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortDates,
    testing::Values(
        DateCase{"thirtySecondsAgo", kNow.addSecs(-30), QStringLiteral("Just now")},
        DateCase{"inTheFuture", kNow.addSecs(3600), QStringLiteral("Just now")},
        DateCase{"thisMorning", QDateTime(QDate(2026, 12, 16), QTime(9, 5)), QStringLiteral("9:05\u202FAM")},
        DateCase{"yesterdayLate", QDateTime(QDate(2026, 12, 15), QTime(23, 59)), QStringLiteral("Yesterday")},
        DateCase{"twoDaysAgo", QDateTime(QDate(2026, 12, 14), QTime(12, 0)), QStringLiteral("Dec 14")},
        DateCase{"lastYear", QDateTime(QDate(2025, 3, 2), QTime(12, 0)), QStringLiteral("Mar 2")}),
    [](const testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

class NotesListTest : public testing::Test {
protected:
    // Adds the notes after the list has been built, so the list has to pick them up. The blank
    // note is the second newest but one that no expected result contains, and 400 days before now
    // is November 11 of the previous year.
    NotesListTest() {
        notes.add(QStringLiteral("Café launch\nBudget review\nDeep line about Résumé"), kNow.addSecs(-10));
        notes.add(QStringLiteral("   \n"), kNow.addSecs(-5));
        notes.add(QStringLiteral("Standup"), kNow.addDays(-1));
        notes.add(QStringLiteral("Cafe menu\nlunch"), kNow.addDays(-400));
    }

    QStringList titles() const {
        QStringList result;
        for (int row = 0; row < list.rowCount(); ++row) {
            result << list.data(list.index(row), NotesList::TitleRole).toString();
        }
        return result;
    }

    test::FakeNoteAccess notes;
    // Declared after `notes`, because members are initialised in order and the list is built on
    // them.
    NotesList list{notes, [] { return kNow; }, QStringLiteral("en_US")};
};

struct QueryCase {
    const char* name;
    QString query;
    QStringList titles;
    QString section;
};

class NotesListQueries : public NotesListTest, public testing::WithParamInterface<QueryCase> {};

TEST_P(NotesListQueries, FindTheNotesWhoseTextHoldsTheQuery) {
    list.setQuery(GetParam().query);
    EXPECT_EQ(titles(), GetParam().titles);
    EXPECT_EQ(list.sectionTitle(), GetParam().section);
}

// Spaces around a query are dropped for matching, so a query of two spaces keeps all the rows; the
// section still reads "Results" because the query itself is not empty. Case is ignored but accents
// are not: "café" and "cafe" find different notes. "résumé" stands on the third line, beyond title
// and preview, which shows that the whole text is searched.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotesListQueries,
    testing::Values(
        QueryCase{"everyNoteWithText", QString(), {"Café launch", "Standup", "Cafe menu"}, "All Notes"},
        QueryCase{"onlySpacesFilterNothing", QStringLiteral("  "), {"Café launch", "Standup", "Cafe menu"}, "Results"},
        QueryCase{"caseIgnored", QStringLiteral("STANDUP"), {"Standup"}, "Results"},
        QueryCase{"accentsCount", QStringLiteral("café"), {"Café launch"}, "Results"},
        QueryCase{"noAccentFindsOnlyThePlainWord", QStringLiteral("cafe"), {"Cafe menu"}, "Results"},
        QueryCase{"spacesAroundIgnored", QStringLiteral(" \tstandup  "), {"Standup"}, "Results"},
        QueryCase{"linesPastThePreview", QStringLiteral("résumé"), {"Café launch"}, "Results"},
        QueryCase{"nothingMatches", QStringLiteral("zebra"), {}, "Results"}),
    [](const testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

// Letter case never counts, also for a user whose locale is C or POSIX (LANG=C.UTF-8), whose
// collation tells capitals from small letters at the first level.
TEST(NotesSearch, IgnoresCaseInEveryLocale) {
    for (const char* locale : {"en_US", "de_DE", "fr_FR", "en_US_POSIX", "C", "POSIX", "C.UTF-8"}) {
        EXPECT_TRUE(containsInLocale(QStringLiteral("Budget review for Q3"), QStringLiteral("BUDGET"),
                                     QString::fromLatin1(locale)))
            << locale;
        EXPECT_TRUE(containsInLocale(QStringLiteral("BUDGET"), QStringLiteral("budget"), QString::fromLatin1(locale)))
            << locale;
        // Ignoring case must not go as far as ignoring accents, which a comparison of base letters
        // alone would do.
        EXPECT_FALSE(containsInLocale(QStringLiteral("Cafe menu"), QStringLiteral("café"), QString::fromLatin1(locale)))
            << locale;
    }
}

TEST_F(NotesListTest, RowsCarryPreviewDateAndASpokenLabel) {
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.data(list.index(0), NotesList::PreviewRole).toString(), QStringLiteral("Budget review"));
    EXPECT_EQ(list.data(list.index(0), NotesList::DateRole).toString(), QStringLiteral("Just now"));
    // A note of one line has nothing left for the preview once the title is taken.
    EXPECT_EQ(list.data(list.index(1), NotesList::PreviewRole).toString(), QString());
    EXPECT_EQ(list.data(list.index(1), NotesList::AccessibleLabelRole).toString(),
              QStringLiteral("Standup, edited yesterday"));
    // The label writes "yesterday" in lower case inside the sentence but leaves a month name
    // capitalised.
    EXPECT_EQ(list.data(list.index(2), NotesList::AccessibleLabelRole).toString(),
              QStringLiteral("Cafe menu, edited Nov 11"));
}

TEST_F(NotesListTest, TheNoMatchTextQuotesTheQueryAsTyped) {
    // The spaces are ignored when searching but must come back in the message, so the query is
    // kept as typed.
    list.setQuery(QStringLiteral(" zebra "));
    EXPECT_EQ(list.noMatchText(), QStringLiteral("No notes match “ zebra ”."));
}

TEST_F(NotesListTest, DeletingRemovesTheNoteAndClosesItsTabsAndTheListFollows) {
    // Read before the delete, since row 1 belongs to another note afterwards.
    const QString id = list.data(list.index(1), NotesList::NoteIDRole).toString();
    EXPECT_EQ(list.deleteQuestion(id), QStringLiteral("Delete “Standup”?"));
    list.deleteNote(id);
    EXPECT_EQ(titles(), (QStringList{"Café launch", "Cafe menu"}));
    ASSERT_EQ(notes.deletedTabsOf.size(), 1u);
    EXPECT_EQ(QString::fromStdString(notes.deletedTabsOf[0].toString()), id);
    // The id is no longer known, so the tabs must not be closed a second time.
    list.deleteNote(id);  // gone already: nothing more happens
    EXPECT_EQ(notes.deletedTabsOf.size(), 1u);
}

TEST_F(NotesListTest, PresentOpensTheNoteAsATeleprompter) {
    const QString id = list.data(list.index(0), NotesList::NoteIDRole).toString();
    list.present(id);
    list.open(id);
    ASSERT_EQ(notes.opened.size(), 2u);
    // The second value of the pair is the flag for presenting: set by present(), clear for a plain
    // open().
    EXPECT_TRUE(notes.opened[0].second);
    EXPECT_FALSE(notes.opened[1].second);
}

}  // namespace
}  // namespace mosk
