/*
 * Runs the quick note panel on fake screens, windows, settings and time, and checks what a save
 * writes into the notes and when the panel goes away. A test shows the panel, types a line and
 * saves; the entry goes to the picked note or, without one, to the note whose ID is kept in the
 * settings. The panel closes a set delay after a save that wrote something, so the fake scheduler
 * has to be advanced before it is gone. Tests that skip that step look at the moment in which
 * "Saved" shows.
 */
#include "AppOnFakes.h"
#include "FakeNoteAccess.h"
#include "QuickNote.h"

#include <QWindow>

#include <gtest/gtest.h>

namespace mosk {
namespace {

// Tuesday, 15 December 2026, 2:05 PM local time; ICU writes a narrow no-break space before PM.
const QDateTime kTuesday(QDate(2026, 12, 15), QTime(14, 5));
const QString kTuesdayHeading = QStringLiteral("## Tuesday, December 15");
const QString kTuesdayEntry = QStringLiteral("- 2:05\u202FPM  ");

class QuickNoteTest : public testing::Test, protected test::AppOnFakes {
protected:
    // The two displays differ in size and in where their free area lies, so a frame worked out
    // from the wrong one cannot match. The pointer starts on the left display.
    QuickNoteTest() {
        screens.setScreens({{QStringLiteral("Left"), QRectF(0, 0, 1600, 1000), QRectF(0, 30, 1600, 970)},
                            {QStringLiteral("Right"), QRectF(1600, 0, 1280, 800), QRectF(1600, 0, 1280, 760)}});
        screens.setPointerPosition({400, 400});
    }

    // Empty until a save has made the note: a missing setting becomes an empty string, which is
    // expected not to parse as an ID.
    std::optional<Uuid> quickNotesID() const {
        return Uuid::parse(defaults.value(QuickNote::kQuickNotesIDKey).toString().toStdString());
    }
    void type(const QString& line) { quickNote.setText(line); }
    // Without the advance the panel would still be open and showing that it saved.
    void saveAndClose() {
        quickNote.save();
        scheduler.advance(QuickNote::kCloseDelay);
    }

    // Read through the lambda at each call, so a test may change it after quickNote is built. It
    // and notes are declared before quickNote because members are built in that order.
    QDateTime now = kTuesday;
    test::FakeNoteAccess notes;
    QuickNote quickNote{{notes, defaults, scheduler, screens, windowSystem, protection, [this] { return now; },
                         services.qml(), QUrl(), QStringLiteral("en_US")}};
};

// The typed line has spaces and a line break around it; the entry is written without them and ends
// in one line break.
TEST_F(QuickNoteTest, TheFirstSaveEverMakesTheQuickNotesNoteWithTheDayAndTheEntry) {
    quickNote.show();
    type(QStringLiteral("  Call Ana back \n"));
    saveAndClose();
    ASSERT_TRUE(quickNotesID().has_value());
    EXPECT_EQ(notes.text(*quickNotesID()), QStringLiteral("# Quick Notes\n\n") + kTuesdayHeading + QLatin1Char('\n') +
                                               kTuesdayEntry + QStringLiteral("Call Ana back\n"));
    EXPECT_FALSE(quickNote.isPanelVisible());
    EXPECT_TRUE(quickNote.text().isEmpty());
}

// The whole text of the note before and after one save; daysLater moves the clock on from
// kTuesday.
struct AppendCase {
    const char* name;
    QString before;
    int daysLater;
    QString after;
};

class QuickNoteAppends : public QuickNoteTest, public testing::WithParamInterface<AppendCase> {};

TEST_P(QuickNoteAppends, EachSaveAddsItsLineUnderTheDaysHeading) {
    const AppendCase& c = GetParam();
    const Uuid id = notes.create(c.before);
    defaults.setValue(QuickNote::kQuickNotesIDKey, QString::fromStdString(id.toString()));
    // Adding days keeps the time at 14:05, so kTuesdayEntry also fits the case on Wednesday.
    now = kTuesday.addDays(c.daysLater);
    quickNote.show();
    type(QStringLiteral("Second thought"));
    saveAndClose();
    EXPECT_EQ(notes.text(id), c.after);
}

const QString kOneEntry = QStringLiteral("# Quick Notes\n\n") + kTuesdayHeading + QStringLiteral("\n") + kTuesdayEntry +
                          QStringLiteral("First\n");

// What counts is the last heading. With "## Ideas" below today's entries, the new line may not
// land under Ideas, so today's heading is written a second time after a blank line. A note holding
// just white space starts again from its title.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickNoteAppends,
    testing::Values(AppendCase{"sameDay", kOneEntry, 0, kOneEntry + kTuesdayEntry + QStringLiteral("Second thought\n")},
                    AppendCase{"nextDay", kOneEntry, 1,
                               kOneEntry + QStringLiteral("\n## Wednesday, December 16\n") + kTuesdayEntry +
                                   QStringLiteral("Second thought\n")},
                    AppendCase{"usersOwnHeadingBelowToday", kOneEntry + QStringLiteral("## Ideas\n- more\n"), 0,
                               kOneEntry + QStringLiteral("## Ideas\n- more\n\n") + kTuesdayHeading +
                                   QStringLiteral("\n") + kTuesdayEntry + QStringLiteral("Second thought\n")},
                    AppendCase{"emptiedNoteGetsTheTitleBack", QStringLiteral("  \n"), 0,
                               QStringLiteral("# Quick Notes\n\n") + kTuesdayHeading + QStringLiteral("\n") +
                                   kTuesdayEntry + QStringLiteral("Second thought\n")}),
    [](const testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

// The scheduler is not advanced here: with nothing to save, the panel closes at once and no note
// is made.
TEST_F(QuickNoteTest, ABlankEntryWritesNothingAndClosesThePanel) {
    quickNote.show();
    type(QStringLiteral(" \n\t "));
    quickNote.save();
    EXPECT_FALSE(quickNote.isPanelVisible());
    EXPECT_FALSE(quickNotesID().has_value());
    EXPECT_TRUE(notes.recent().empty());
}

TEST_F(QuickNoteTest, TargetsAreQuickNotesThenTheEightNewestOtherNotesWithText) {
    const Uuid quick = notes.create(QStringLiteral("# Quick Notes\n"));
    defaults.setValue(QuickNote::kQuickNotesIDKey, QString::fromStdString(quick.toString()));
    notes.create(QStringLiteral("   "));
    std::vector<Uuid> ids;
    // Ten notes for eight places: Note 10 down to Note 3 are offered, and ids[2] is Note 3 because
    // the list counts from 0. With Quick Notes in front that makes 9 targets.
    for (int i = 1; i <= 10; ++i) {
        ids.push_back(notes.create(QStringLiteral("Note %1\nbody").arg(i)));
    }
    notes.setText(QStringLiteral("# Quick Notes\n- latest"), quick);  // modified last, still not offered

    const auto targets = quickNote.targets();
    ASSERT_EQ(targets.size(), 9u);
    EXPECT_EQ(targets[0], (QuickNote::Target{std::nullopt, QStringLiteral("Quick Notes")}));
    EXPECT_EQ(targets[1], (QuickNote::Target{ids[9], QStringLiteral("Note 10")}));
    EXPECT_EQ(targets[8], (QuickNote::Target{ids[2], QStringLiteral("Note 3")}));
}

TEST_F(QuickNoteTest, APickedNoteDeletedWhileHiddenBringsTheMenuBackToQuickNotes) {
    const Uuid agenda = notes.create(QStringLiteral("Agenda"));
    quickNote.show();
    quickNote.setTargetNoteID(agenda);
    EXPECT_EQ(quickNote.targetTitle(), QStringLiteral("Agenda"));
    quickNote.hide();
    notes.remove(agenda);
    quickNote.show();
    EXPECT_FALSE(quickNote.targetNoteID().has_value());
    EXPECT_EQ(quickNote.targetTitle(), QStringLiteral("Quick Notes"));
}

// Unlike a deletion while hidden, no show() comes in between to reset the target, so save() itself
// has to find that the note is gone.
TEST_F(QuickNoteTest, APickedNoteDeletedWhileOpenSendsTheEntryToQuickNotes) {
    const Uuid agenda = notes.create(QStringLiteral("Agenda"));
    quickNote.show();
    quickNote.setTargetNoteID(agenda);
    notes.remove(agenda);
    type(QStringLiteral("Not lost"));
    quickNote.save();
    EXPECT_TRUE(quickNote.justSaved());
    ASSERT_TRUE(quickNotesID().has_value());
    EXPECT_TRUE(notes.text(*quickNotesID()).endsWith(QStringLiteral("  Not lost\n")));
}

TEST_F(QuickNoteTest, ShowingAgainWithinTheCloseDelayKeepsThePanelAndWhatIsTypedNext) {
    quickNote.show();
    type(QStringLiteral("One"));
    quickNote.save();
    scheduler.advance(std::chrono::milliseconds(100));
    // Showing again has to drop the close still pending from the save; otherwise it could hide the
    // panel while "Two" is being typed.
    quickNote.show();
    EXPECT_TRUE(quickNote.text().isEmpty());
    EXPECT_FALSE(quickNote.justSaved());
    type(QStringLiteral("Two"));
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_TRUE(quickNote.isPanelVisible());
    EXPECT_EQ(quickNote.text(), QStringLiteral("Two"));
}

TEST_F(QuickNoteTest, OpensOnThePointersDisplayAndHandsTheKeyboardBackOnEscape) {
    windowSystem.activateOther(4242);
    screens.setPointerPosition({2000, 300});
    quickNote.show();
    const QRect frame = quickNote.panel()->geometry();
    // Centred on the right display: 1600 + 640 - 260 = 1980. Its free height is 760, so the top is
    // 760 - 471.2 - 104 = 184.8, rounded to 185.
    EXPECT_EQ(frame, QRect(1600 + 640 - 260, qRound(760 - 0.62 * 760 - 104), 520, 104));
    EXPECT_EQ(windowSystem.state(quickNote.panel()).level, WindowLevel::Panel);
    EXPECT_TRUE(windowSystem.holdsKeyboard(quickNote.panel()));
    type(QStringLiteral("draft"));
    quickNote.cancel();
    EXPECT_FALSE(quickNote.isPanelVisible());
    EXPECT_TRUE(quickNote.text().isEmpty());
    // Window 4242 was active before the panel opened and gets the keyboard back.
    EXPECT_EQ(windowSystem.activeWindow(), 4242u);
}

// Losing the keyboard hides the panel but keeps the draft, while cancel() clears it.
TEST_F(QuickNoteTest, ClickingAnotherWindowHidesThePanelAndKeepsTheText) {
    quickNote.show();
    type(QStringLiteral("half a thought"));
    windowSystem.activateOther(77);
    EXPECT_FALSE(quickNote.isPanelVisible());
    quickNote.show();
    EXPECT_EQ(quickNote.text(), QStringLiteral("half a thought"));

    // Not while "Saved" shows.
    quickNote.save();
    windowSystem.activateOther(78);
    EXPECT_TRUE(quickNote.isPanelVisible());
}

}  // namespace
}  // namespace mosk
