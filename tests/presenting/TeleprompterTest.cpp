/*
 * Drives one prompter engine by hand against fake scroll, text and voice surfaces, so auto-scroll,
 * insets, progress and reading positions can be checked with exact numbers. The fixture builds the
 * engine lazily over the shared fakes, and the engine reads note texts and the selection back
 * through hooks into the fixture's own members. Time moves only when a test advances the clock and
 * then calls the engine's tick, or advances the scheduler for queued work. Animated scrolls stay
 * pending until the fake surface is told to finish them, so positions are read after that call.
 */
#include "FakePrompterSurfaces.h"
#include "AppOnFakes.h"
#include "Teleprompter.h"
#include "fake/FakeClock.h"

#include <QHash>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;
using mosk::Teleprompter;
using mosk::test::FakeScrollSurface;
using mosk::test::FakeTextSurface;
using mosk::test::FakeVoiceFollowing;
using Kind = mosk::VoiceFollowing::Kind;

// A note of `count` words "w0 w1 …", five to a line.
QString wordsNote(int count) {
    QStringList words;
    for (int i = 0; i < count; ++i) {
        words << QStringLiteral("w%1").arg(i);
    }
    return words.join(QLatin1Char(' '));
}

class TeleprompterTest : public testing::Test {
protected:
    // 200 words make 40 lines at five to a line, which leaves plenty of room to scroll. B is
    // shorter, so the two notes cannot be mistaken for each other.
    TeleprompterTest() {
        notes.insert(QStringLiteral("A"), wordsNote(200));
        notes.insert(QStringLiteral("B"), wordsNote(100));
    }

    // Builds the engine on first use and returns the same one afterwards. Its hooks capture the
    // fixture, so a test that changes `notes` or `selectedNote` later changes what the engine
    // reads next.
    Teleprompter& engine() {
        if (!m_engine) {
            Teleprompter::Notes hooks{[this](const QString& id) -> std::optional<QString> {
                                          // A missing note must answer nullopt. QHash::value alone
                                          // would return an empty string, which cannot be told
                                          // from a note without text.
                                          if (!notes.contains(id)) {
                                              return std::nullopt;
                                          }
                                          return notes.value(id);
                                      },
                                      [this]() -> std::optional<QString> { return selectedNote; }};
            m_engine = std::make_unique<Teleprompter>(Teleprompter::Dependencies{
                shell.preferences, shell.defaults, shell.controller, shell.screens, clock, shell.scheduler, hooks});
            m_engine->setVoiceFollower(&voice);
        }
        return *m_engine;
    }

    // Presents `note` on the fake surfaces as the prompter does when it is created.
    Teleprompter& present(const QString& note) {
        Teleprompter& t = engine();
        t.setNoteID(note);
        t.setScrollView(&scroll);
        t.setTextView(&text);
        // The engine may be reused with a key it has already rendered, so this render is forced.
        t.reload(true);
        // The insets fix the reading line, and restoring a position scrolls a word to that line.
        // Restoring therefore comes last, after both the words and the insets are in place.
        t.applyInsets();
        t.restoreReadingPosition();
        return t;
    }

    // Takes the prompter away. The position is saved while the surfaces are still attached,
    // because without them the word at the reading line reads as 0.
    void dismantle() {
        engine().saveReadingPosition();
        engine().setScrollView(nullptr);
        engine().setTextView(nullptr);
    }

    QString toastText() const { return shell.controller.toast() ? shell.controller.toast()->text : QString(); }

    mosk::test::AppOnFakes shell;
    // Refers into `shell`, so `shell` has to be declared first. The same holds for `text`, which
    // is built on `scroll`.
    mosk::FakeClock& clock = shell.clock;
    FakeScrollSurface scroll;
    FakeTextSurface text{scroll};
    FakeVoiceFollowing voice;
    QHash<QString, QString> notes;
    // Used by the keyboard toggle, which looks at the selected note and not at the one given to
    // setNoteID.
    std::optional<QString> selectedNote = QStringLiteral("A");

private:
    // Declared last so that it is destroyed first, while the fakes it refers to and the members
    // its hooks read still exist.
    std::unique_ptr<Teleprompter> m_engine;
};

struct SpeedCase {
    const char* name;
    QJsonValue stored;
    int expected;
};

// A stored value counts only when it is a whole JSON number from 1 to 10. Otherwise the speed is
// 3: 2.5 is not rounded and the text "5" is not converted.
TEST_F(TeleprompterTest, StoredSpeedIsTakenOnlyInOneToTen) {
    for (const auto& c :
         {SpeedCase{"missing", QJsonValue(QJsonValue::Undefined), 3}, SpeedCase{"zero", 0, 3},
          SpeedCase{"eleven", 11, 3}, SpeedCase{"fraction", 2.5, 3}, SpeedCase{"text", QStringLiteral("5"), 3},
          SpeedCase{"one", 1, 1}, SpeedCase{"ten", 10, 10}}) {
        // The stored speed is read when an engine is constructed, so each case needs its own store
        // and its own engine instead of the fixture's.
        mosk::FakeDefaultsStore defaults;
        defaults.setValue(Teleprompter::kSpeedKey, c.stored);
        Teleprompter t({shell.preferences, defaults, shell.controller, shell.screens, clock, shell.scheduler, {}});
        EXPECT_EQ(t.speed(), c.expected) << c.name;
    }
}

TEST_F(TeleprompterTest, SpeedIsStoredOnEveryAssignment) {
    Teleprompter& t = engine();
    QSignalSpy changed(&t, &Teleprompter::speedChanged);
    t.setSpeed(7);
    EXPECT_EQ(shell.defaults.value(Teleprompter::kSpeedKey).toInt(), 7);
    // With the key gone, only a second write can bring the 7 back. Assigning an unchanged speed
    // thus still stores it, but does not emit speedChanged again.
    shell.defaults.remove(Teleprompter::kSpeedKey);
    t.setSpeed(7);
    EXPECT_EQ(shell.defaults.value(Teleprompter::kSpeedKey).toInt(), 7);
    EXPECT_EQ(changed.count(), 1);
}

struct KeyboardSpeedCase {
    int from;
    int delta;
    int expected;
};

// Only the sign of the delta matters: above zero is one step up, anything else one step down. So 3
// with delta 5 gives 4, and 3 with delta 0 gives 2.
TEST_F(TeleprompterTest, KeyboardSpeedStepsWithinOneToTenAndFlashes) {
    Teleprompter& t = engine();
    for (const auto& c : {KeyboardSpeedCase{10, 1, 10}, KeyboardSpeedCase{1, -1, 1}, KeyboardSpeedCase{3, 1, 4},
                          KeyboardSpeedCase{3, 0, 2}, KeyboardSpeedCase{3, 5, 4}}) {
        t.setSpeed(c.from);
        t.adjustSpeedFromKeyboard(c.delta);
        EXPECT_EQ(t.speed(), c.expected) << c.from << " " << c.delta;
        // The toast appears even when the speed is already at its limit, as with 10 and delta 1.
        EXPECT_EQ(toastText(), QStringLiteral("Speed %1").arg(c.expected));
        EXPECT_EQ(shell.controller.toast()->symbol, QStringLiteral("gauge.with.needle"));
    }
}

struct InsetCase {
    double height;
    double readingLine;
    double top;
    double bottom;
};

// The reading line lies at 30 percent of the height, rounded: 605 gives 181.5, so 182. The top
// inset is 21 less but not below 0 (182 - 21 = 161). The bottom inset is the remaining height but
// at least 60 (605 - 182 = 423, while 50 - 15 = 35 becomes 60).
TEST_F(TeleprompterTest, InsetsFollowTheReadingLine) {
    Teleprompter& t = present(QStringLiteral("A"));
    for (const auto& c : {InsetCase{500, 150, 129, 350}, InsetCase{50, 15, 0, 60}, InsetCase{0, 0, 0, 60},
                          InsetCase{605, 182, 161, 423}}) {
        scroll.height = c.height;
        t.applyInsets();
        EXPECT_EQ(t.readingLine(), c.readingLine) << c.height;
        EXPECT_EQ(scroll.insets().top, c.top) << c.height;
        EXPECT_EQ(scroll.insets().bottom, c.bottom) << c.height;
    }
}

TEST_F(TeleprompterTest, AStallCountsAsATenthOfASecond) {
    Teleprompter& t = present(QStringLiteral("A"));
    t.setSpeed(3);
    scroll.y = 0;
    t.play();
    // Speed 3 is 42 points per second. A full second would move 42 points, but one tick counts at
    // most 0.1 s, so the text moves 4.2 and does not leap after a stall. The 50 ms that follow are
    // below the cap and count in full, for 2.1.
    clock.advance(1s);
    t.tick();
    EXPECT_NEAR(scroll.y, 4.2, 1e-9);
    clock.advance(50ms);
    t.tick();
    EXPECT_NEAR(scroll.y, 4.2 + 2.1, 1e-9);
}

TEST_F(TeleprompterTest, AutoScrollPaceIsFourteenPointsPerSpeed) {
    Teleprompter& t = present(QStringLiteral("A"));
    t.setSpeed(5);
    const double start = scroll.y;
    t.play();
    // 600 frames of 16.667 ms make 10.0002 s. At 5 × 14 = 70 points per second that is 700.014
    // points, inside the tolerance, so the fractions of a point must add up over the frames and
    // not be rounded away.
    for (int frame = 0; frame < 600; ++frame) {
        clock.advance(16667us);
        t.tick();
    }
    EXPECT_NEAR(scroll.y - start, 700, 0.1);
}

// The engine keeps its own position and compares it with the surface on each tick. Speed 1 adds
// 1.4 points per 100 ms.
TEST_F(TeleprompterTest, ScrollingByHandRebasesAutoScroll) {
    Teleprompter& t = present(QStringLiteral("A"));
    t.setSpeed(1);
    scroll.y = 100;
    t.play();
    clock.advance(100ms);
    t.tick();
    EXPECT_NEAR(scroll.y, 101.4, 1e-9);
    // The engine expects 101.4, so the surface is off by 1.6. The next step continues from 101.4
    // and gives 102.8, not 104.4.
    scroll.y = 103;  // within 2 points: ignored
    clock.advance(100ms);
    t.tick();
    EXPECT_NEAR(scroll.y, 102.8, 1e-9);
    // Far from the expected 102.8, so this becomes the new base and the step lands on 301.4.
    scroll.y = 300;  // by hand
    clock.advance(100ms);
    t.tick();
    EXPECT_NEAR(scroll.y, 301.4, 1e-9);
}

TEST_F(TeleprompterTest, EndPausesThenPlayStartsFromTheTop) {
    Teleprompter& t = present(QStringLiteral("A"));
    t.setSpeed(10);
    // A tick of 100 ms at speed 10 moves 14 points, but only 5 are left, so the offset has to be
    // clamped to the end.
    scroll.y = t.maxOffset() - 5;
    t.play();
    clock.advance(100ms);
    t.tick();
    EXPECT_EQ(scroll.y, t.maxOffset());
    EXPECT_FALSE(t.isPlaying());
    EXPECT_EQ(t.progress(), 1);
    // Playing again from the end would stop at once, so play first goes back to the top, which is
    // minus the top inset and not 0.
    t.play();
    EXPECT_EQ(scroll.y, -scroll.insets().top);
    EXPECT_EQ(t.progress(), 0);
    EXPECT_TRUE(t.isPlaying());
}

TEST_F(TeleprompterTest, PagesAndLines) {
    Teleprompter& t = present(QStringLiteral("A"));
    scroll.y = 0;
    t.scrollPages(0.8);
    scroll.finishAnimations();
    // 0.8 of a page, with a page being the visible height of 500 points.
    EXPECT_EQ(scroll.y, 400);
    scroll.height = 600;
    t.applyInsets();
    t.scrollLines(2);
    scroll.finishAnimations();
    // Two lines add 75 points to the 400 reached before.
    EXPECT_EQ(scroll.y, 475);
    t.scrollPages(100);
    scroll.finishAnimations();
    EXPECT_EQ(scroll.y, t.maxOffset());
    t.scrollPages(-100);
    scroll.finishAnimations();
    EXPECT_EQ(scroll.y, -scroll.insets().top);
}

TEST_F(TeleprompterTest, AnimatedScrollsAreMarkedAsTheEngines) {
    Teleprompter& t = present(QStringLiteral("A"));
    t.scrollPages(0.5);
    // The mark holds until the animation ends, which lets a scroll made by the engine be told from
    // one made by hand.
    EXPECT_TRUE(t.isScrollingProgrammatically());
    scroll.finishAnimations();
    EXPECT_FALSE(t.isScrollingProgrammatically());
    // With reduced motion the same call jumps straight to its target, so no animation is counted
    // and the mark is not left set.
    shell.screens.setReduceMotion(true);
    const int animated = scroll.animatedScrolls;
    t.scrollPages(0.5);
    EXPECT_EQ(scroll.animatedScrolls, animated);
    EXPECT_FALSE(t.isScrollingProgrammatically());
}

TEST_F(TeleprompterTest, ProgressRunsFromTopToEnd) {
    Teleprompter& t = present(QStringLiteral("A"));
    t.scroll(-1000, false);
    EXPECT_EQ(t.progress(), 0);
    t.scroll(1e9, false);
    EXPECT_EQ(t.progress(), 1);
    // The range runs from minus the top inset to maxOffset, so its middle is half of their sum.
    t.scroll((t.maxOffset() - scroll.insets().top) / 2, false);
    EXPECT_NEAR(t.progress(), 0.5, 1e-9);
}

// The key covers at least the note's text and the font size. A changed key or a forced reload
// renders again, while assigning the same note again does not.
TEST_F(TeleprompterTest, ReloadRendersOnlyWhenItsKeyChanges) {
    Teleprompter& t = present(QStringLiteral("A"));
    const int calls = text.setScriptCalls;
    t.reload();
    EXPECT_EQ(text.setScriptCalls, calls);
    notes[QStringLiteral("A")] = wordsNote(150);
    t.reload();
    EXPECT_EQ(text.setScriptCalls, calls + 1);
    EXPECT_EQ(t.rendered().words.size(), 150u);
    shell.preferences.setPresentFontSize(40);
    t.reload();
    EXPECT_EQ(text.setScriptCalls, calls + 2);
    t.reload(true);
    EXPECT_EQ(text.setScriptCalls, calls + 3);
    t.setNoteID(QStringLiteral("A"));
    t.reload();
    EXPECT_EQ(text.setScriptCalls, calls + 3);
}

TEST_F(TeleprompterTest, ReloadKeepsTheWordAtTheReadingLine) {
    Teleprompter& t = present(QStringLiteral("A"));
    t.scrollToWord(60, false);
    EXPECT_EQ(t.wordIndexAtReadingLine(), 60);
    text.wordsPerLine = 3;  // a larger font wraps fewer words to a line
    shell.preferences.setPresentFontSize(44);
    t.reload();
    EXPECT_EQ(t.wordIndexAtReadingLine(), 60);
}

TEST_F(TeleprompterTest, WordAtTheReadingLine) {
    Teleprompter& t = present(QStringLiteral("A"));
    EXPECT_EQ(t.wordIndexAtReadingLine(), 0);
    t.scrollToWord(123, false);
    EXPECT_EQ(t.wordIndexAtReadingLine(), 120);  // the first word of its line
    t.scroll(1e9, false);
    // One past the last index, so this value must not be used to look up a word without a check.
    EXPECT_EQ(t.wordIndexAtReadingLine(), 200);  // after the last word
    notes[QStringLiteral("E")] = QStringLiteral("  \n ");
    present(QStringLiteral("E"));
    EXPECT_EQ(t.wordIndexAtReadingLine(), 0);
}

TEST_F(TeleprompterTest, ReadingPositionsPerNote) {
    Teleprompter& t = present(QStringLiteral("A"));
    t.scrollToWord(50, false);
    dismantle();
    present(QStringLiteral("B"));
    EXPECT_EQ(t.wordIndexAtReadingLine(), 0);
    dismantle();
    present(QStringLiteral("A"));
    EXPECT_EQ(t.wordIndexAtReadingLine(), 50);
    // Going to the top stores 0 for the note without waiting for the prompter to be taken away.
    // Otherwise the old 50 would come back.
    t.scrollToTop();
    scroll.finishAnimations();
    EXPECT_EQ(t.savedReadingPosition(QStringLiteral("A")), 0);
    dismantle();
    present(QStringLiteral("A"));
    EXPECT_EQ(scroll.y, -scroll.insets().top);
}

TEST_F(TeleprompterTest, SpokenMarking) {
    Teleprompter& t = present(QStringLiteral("A"));
    // The argument is the number of words already spoken. With 2, words 0 and 1 are marked up to
    // the end of word 1, and word 2 is the current one.
    t.highlightSpoken(2);
    EXPECT_EQ(text.spokenEnd, t.rendered().words[1].range.end());
    EXPECT_EQ(text.current, t.rendered().words[2].range);
    // With all 200 words spoken there is no next word, so nothing is marked as current.
    t.highlightSpoken(200);
    EXPECT_EQ(text.spokenEnd, t.rendered().words.back().range.end());
    EXPECT_FALSE(text.current.has_value());
    t.setSpokenIndex(5);
    t.clearSpokenHighlight();
    EXPECT_EQ(t.spokenIndex(), 0);
    EXPECT_EQ(text.spokenEnd, 0u);
}

TEST_F(TeleprompterTest, ClickOnAWordWhileNotFollowingMarksNothing) {
    Teleprompter& t = present(QStringLiteral("A"));
    const int markings = text.markings;
    // The voice follower is told the new word even while it is off, but the text gets no spoken
    // marking until following is on.
    t.jumpToWord(40);
    scroll.finishAnimations();
    EXPECT_EQ(t.wordIndexAtReadingLine(), 40);
    EXPECT_EQ(voice.reanchors, std::vector<int>{40});
    EXPECT_EQ(text.markings, markings);
}

TEST_F(TeleprompterTest, ClickWhileFollowingMarksAndStaysOnTheLastWord) {
    Teleprompter& t = present(QStringLiteral("A"));
    voice.setKind(Kind::Listening);
    // 200 is one past the last word and means that everything is spoken. No such word can be
    // scrolled to, so the target is word 199, whose line starts at 195.
    t.jumpToWord(200);
    scroll.finishAnimations();
    EXPECT_EQ(t.spokenIndex(), 200);
    EXPECT_EQ(text.spokenEnd, t.rendered().words.back().range.end());
    EXPECT_EQ(t.wordIndexAtReadingLine(), 195);  // the last word's line
}

TEST_F(TeleprompterTest, VoiceAndAutoScrollExcludeEachOther) {
    Teleprompter& t = present(QStringLiteral("A"));
    voice.setKind(Kind::Listening);
    t.toggle();
    EXPECT_EQ(voice.kind(), Kind::Off);
    EXPECT_FALSE(t.isPlaying());  // toggling only stopped the follower
    // Preparing counts as following too, so play has to stop it just as it stops listening.
    voice.setKind(Kind::Preparing, QStringLiteral("Starting…"));
    t.play();
    EXPECT_EQ(voice.kind(), Kind::Off);
    EXPECT_TRUE(t.isPlaying());
    voice.setKind(Kind::Listening);
    // Changing the note stops both kinds of movement, since a running position belongs to the old
    // text. Detaching the scroll view further down does the same.
    t.setNoteID(QStringLiteral("B"));
    EXPECT_FALSE(t.isPlaying());
    EXPECT_EQ(voice.kind(), Kind::Off);
    t.play();
    voice.setKind(Kind::Listening);
    t.setScrollView(nullptr);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_EQ(voice.kind(), Kind::Off);
}

TEST_F(TeleprompterTest, ScrollsReanchorTheVoiceOnlyWhileFollowing) {
    Teleprompter& t = present(QStringLiteral("A"));
    t.scrollPages(0.5);
    EXPECT_TRUE(voice.reanchors.empty());
    voice.setKind(Kind::Listening);
    t.scrollToWord(30, false);
    t.reanchorVoice();
    EXPECT_EQ(voice.reanchors, std::vector<int>{30});
}

// The mode change and the window come at once, but the toggle itself is queued, which gives the
// prompter a turn to appear before it starts.
TEST_F(TeleprompterTest, KeyboardTogglePresentsThenTogglesOnTheNextTurn) {
    Teleprompter& t = present(QStringLiteral("A"));
    shell.preferences.setNotesMode(mosk::Preferences::NotesMode::Edit);
    t.toggleFromKeyboard();
    EXPECT_TRUE(shell.controller.isVisible());
    EXPECT_EQ(shell.preferences.notesMode(), mosk::Preferences::NotesMode::Present);
    EXPECT_FALSE(t.isPlaying());
    // Advancing by zero runs what is already due without moving the time.
    shell.scheduler.advance(0ms);
    EXPECT_TRUE(t.isPlaying());
    EXPECT_EQ(toastText(), QStringLiteral("Auto-Scroll · Speed 3"));
    EXPECT_EQ(shell.controller.toast()->symbol, QStringLiteral("play.fill"));
    t.toggleFromKeyboard();
    shell.scheduler.advance(0ms);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_EQ(toastText(), QStringLiteral("Paused"));
}

// No selection, a note of white space only and a note that no longer exists all end in the same
// message. The mode must stay on Edit, so the check comes before anything is switched.
TEST_F(TeleprompterTest, KeyboardToggleNeedsANoteWithText) {
    Teleprompter& t = present(QStringLiteral("A"));
    for (const std::optional<QString>& selected :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("blank")),
          std::optional<QString>(QStringLiteral("missing"))}) {
        notes[QStringLiteral("blank")] = QStringLiteral(" \n\t ");
        selectedNote = selected;
        shell.preferences.setNotesMode(mosk::Preferences::NotesMode::Edit);
        t.toggleFromKeyboard();
        shell.scheduler.advance(0ms);
        EXPECT_FALSE(t.isPlaying());
        EXPECT_EQ(toastText(), QStringLiteral("Open a note with some text first"));
        EXPECT_EQ(shell.preferences.notesMode(), mosk::Preferences::NotesMode::Edit);
    }
}

// The selected note has text here, but no surfaces are attached. The queued toggle then finds
// nothing to play and shows no toast either.
TEST_F(TeleprompterTest, KeyboardToggleWithoutAPrompterDoesNothing) {
    Teleprompter& t = engine();
    t.toggleFromKeyboard();
    shell.scheduler.advance(0ms);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_FALSE(shell.controller.toast().has_value());
}

TEST_F(TeleprompterTest, WithoutSurfacesEverythingIsANoOp) {
    Teleprompter& t = engine();
    t.setNoteID(QStringLiteral("A"));
    // Rendering the words needs only the note's text, so this part works before a view is
    // attached.
    t.reload();
    EXPECT_EQ(t.rendered().words.size(), 200u);
    t.play();
    t.scrollPages(1);
    t.scrollLines(1);
    t.scrollToWord(3, true);
    t.highlightSpoken(3);
    EXPECT_FALSE(t.isPlaying());
    EXPECT_EQ(t.wordIndexAtReadingLine(), 0);
    EXPECT_EQ(t.maxOffset(), 0);
}

}  // namespace
