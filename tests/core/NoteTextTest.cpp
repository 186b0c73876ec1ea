#include "MoskCore/NoteText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mosk::NoteText;
using mosk::QuickNoteText;

struct TitleCase {
    const char* name;
    std::string text;
    std::string title;
    std::string preview;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class TitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleTest, TitleAndPreview) {
    EXPECT_EQ(NoteText::title(GetParam().text, 60), GetParam().title);
    EXPECT_EQ(NoteText::preview(GetParam().text, 90), GetParam().preview);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, TitleTest,
    testing::Values(
        TitleCase{"Empty", "", "New Note", ""},
        TitleCase{"MarkupRemoved", "\n\n# Team sync\n- [smile] Welcome **everyone**", "Team sync", "Welcome everyone"},
        TitleCase{"NothingMeaningful", "\n  \n[pause]\n****\n====\n", "New Note", ""},
        TitleCase{"BulletMarkerAloneIsALine", "[pause]\n- ", "-", ""},
        TitleCase{"OneMeaningfulLine", "Only line\n\n", "Only line", ""},
        TitleCase{"TrimmedAfterJoining", "**  spaced  **\n[cue]  second", "spaced", "second"},
        TitleCase{"CarriageReturnLineFeeds", "# Plan\r\nStep one\r\n", "Plan", "Step one"},
        TitleCase{"LoneCarriageReturns", "Plan\rStep one", "Plan", "Step one"},
        TitleCase{"LongTitleShortened", "This title is quite a bit longer than sixty characters, so it is cut",
                  "This title is quite a bit longer than sixty characters, so\xE2\x80\xA6", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoteText, MeaningfulLinesInOrder) {
    EXPECT_EQ(NoteText::meaningfulLines("# A\n\n[x]\n- b\r\n==c== [d]"), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_TRUE(NoteText::meaningfulLines("").empty());
}

// A default view has no storage (a null pointer): the line scan must not hand it to the C
// library, which the undefined-behaviour sanitizer checks.
TEST(NoteText, AViewWithoutStorageIsAnEmptyNote) {
    EXPECT_EQ(NoteText::title(std::string_view{}, 60), "New Note");
    EXPECT_EQ(NoteText::preview(std::string_view{}, 90), "");
    EXPECT_TRUE(NoteText::meaningfulLines(std::string_view{}).empty());
}

std::string repeated(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

struct ShortenCase {
    const char* name;
    std::string line;
    std::size_t maxLength;
    std::string expected;
};
void PrintTo(const ShortenCase& c, std::ostream* os) { *os << c.name; }

class ShortenTest : public testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenTest, Shortens) {
    EXPECT_EQ(NoteText::shorten(GetParam().line, GetParam().maxLength), GetParam().expected);
}

const std::string kEllipsis = "\xE2\x80\xA6";
const std::string kEmoji = "\xF0\x9F\x98\x80";
const std::string kAccentedE = "e\xCC\x81";

INSTANTIATE_TEST_SUITE_P(
    Lines, ShortenTest,
    testing::Values(ShortenCase{"AtMaximumUnchanged", repeated("a", 60), 60, repeated("a", 60)},
                    ShortenCase{"OneOverWithoutSpaces", repeated("a", 61), 60, repeated("a", 60) + kEllipsis},
                    ShortenCase{"CutBeforeLateSpace", repeated("a", 40) + " " + repeated("b", 29), 60,
                                repeated("a", 40) + kEllipsis},
                    ShortenCase{"SpaceAtHalfIgnored", repeated("a", 30) + " " + repeated("b", 39), 60,
                                repeated("a", 30) + " " + repeated("b", 29) + kEllipsis},
                    ShortenCase{"SpaceJustPastHalf", repeated("a", 31) + " " + repeated("b", 38), 60,
                                repeated("a", 31) + kEllipsis},
                    ShortenCase{"LastSpaceWins", "aaaa bb cc ddd", 10, "aaaa bb" + kEllipsis},
                    ShortenCase{"SpaceAfterPrefixIgnored", repeated("a", 10) + " b", 10, repeated("a", 10) + kEllipsis},
                    ShortenCase{"EmojiCountOnce", repeated(kEmoji, 60), 60, repeated(kEmoji, 60)},
                    ShortenCase{"EmojiCut", repeated(kEmoji, 61), 60, repeated(kEmoji, 60) + kEllipsis},
                    ShortenCase{"CombiningMarksCountOnce", repeated(kAccentedE, 5) + "x", 5,
                                repeated(kAccentedE, 5) + kEllipsis},
                    ShortenCase{"ZeroMaximum", "abc", 0, kEllipsis}, ShortenCase{"EmptyLine", "", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct AppendCase {
    const char* name;
    std::string entry;
    std::string note;
    std::string day;
    std::string time;
    std::string expected;
};
void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendTest : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendTest, Appends) {
    const auto& c = GetParam();
    EXPECT_EQ(QuickNoteText::append(c.entry, c.note, c.day, c.time), c.expected);
}

const std::string kFirstEntry = "# Quick Notes\n\n## Monday 3 March\n- 9:41  buy milk\n";

INSTANTIATE_TEST_SUITE_P(
    Entries, AppendTest,
    testing::Values(
        AppendCase{"FirstEntryStartsTheNote", "  buy milk \n", "", "Monday 3 March", "9:41", kFirstEntry},
        AppendCase{"SameDayNoNewHeading", "call Ann", kFirstEntry, "Monday 3 March", "10:02",
                   "# Quick Notes\n\n## Monday 3 March\n- 9:41  buy milk\n- 10:02  call Ann\n"},
        AppendCase{"NextDayNewHeading", "call Ann", kFirstEntry, "Tuesday 4 March", "8:00",
                   "# Quick Notes\n\n## Monday 3 March\n- 9:41  buy milk\n\n## Tuesday 4 March\n- 8:00  call Ann\n"},
        AppendCase{"OnlyLastDayHeadingCounts", "x", "# Quick Notes\n\n## Monday 3 March\n- a\n\n## Ideas\n- b\n",
                   "Monday 3 March", "9:00",
                   "# Quick Notes\n\n## Monday 3 March\n- a\n\n## Ideas\n- b\n\n## Monday 3 March\n- 9:00  x\n"},
        AppendCase{"WhitespaceEntryLeavesNoteAlone", " \t\r\n", "# Quick Notes\n\n", "Monday", "9:00",
                   "# Quick Notes\n\n"},
        AppendCase{"BlankNoteStartsAgain", "x", "  \n\t\n ", "Monday", "9:00",
                   "# Quick Notes\n\n## Monday\n- 9:00  x\n"},
        AppendCase{"CarriageReturnLineFeedNote", "x", "# Quick Notes\r\n\r\n## Monday\r\n- 8:00  a\r\n", "Monday",
                   "9:00", "# Quick Notes\r\n\r\n## Monday\r\n- 8:00  a\n- 9:00  x\n"},
        AppendCase{"HeadingNeedsTheSpace", "x", "##Monday", "Monday", "9:00", "##Monday\n\n## Monday\n- 9:00  x\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuickNoteText, TitleIsALevelOneHeading) {
    EXPECT_EQ(QuickNoteText::title, "# Quick Notes");
    EXPECT_EQ(NoteText::title(std::string(QuickNoteText::title) + "\n", 60), "Quick Notes");
}

}  // namespace
