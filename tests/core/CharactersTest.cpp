#include "MoskCore/Characters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct CountCase {
    const char* name;
    std::string text;
    std::size_t characters;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CharacterCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(CharacterCountTest, CountsUserPerceivedCharacters) {
    const auto& c = GetParam();
    EXPECT_EQ(mosk::characterCount(c.text), c.characters);
    EXPECT_EQ(mosk::characterBoundaries(c.text).size(), c.characters + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CharacterCountTest,
    testing::Values(CountCase{"Empty", "", 0}, CountCase{"Ascii", "abc", 3},
                    CountCase{"CarriageReturnLineFeedIsOne", "a\r\nb", 3}, CountCase{"LoneCarriageReturns", "\r\r", 2},
                    CountCase{"CombiningMarkJoinsAsciiLetter", "e\xCC\x81x", 2},
                    CountCase{"ZwjFamily", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                              1},
                    CountCase{"FlagPair", "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7", 2},
                    CountCase{"HangulJamo", "\xE1\x84\x80\xE1\x85\xA1", 1},
                    CountCase{"CyrillicLetters", "\xD0\xBF\xD1\x80\xD0\xB8", 3},
                    CountCase{"HangulSyllables", "\xEA\xB0\x80\xEA\xB0\x80", 2},
                    CountCase{"EmojiWithSkinTone",
                              "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                              "a",
                              2},
                    CountCase{"DevanagariVowelSign", "\xE0\xA4\x95\xE0\xA4\xBF", 1},
                    CountCase{"PrependJoinsWhatFollows",
                              "\xD8\x80"
                              "1",
                              1},
                    CountCase{"MarkAfterLineFeedStandsAlone", "\n\xCC\x81", 2},
                    CountCase{"IllFormedBytes",
                              "a\xFF\xFE"
                              "b",
                              4}),
    [](const auto& info) { return std::string(info.param.name); });

struct TrimCase {
    const char* name;
    std::string text;
    std::string whitespaceTrimmed;
    std::string allTrimmed;
};
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, TrimsOnlyItsSet) {
    const auto& c = GetParam();
    EXPECT_EQ(mosk::trimWhitespace(c.text), c.whitespaceTrimmed);
    EXPECT_EQ(mosk::trimWhitespaceAndLineBreaks(c.text), c.allTrimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrimTest,
    testing::Values(TrimCase{"Empty", "", "", ""}, TrimCase{"OnlySpaces", " \t ", "", ""},
                    TrimCase{"SpacesAndTab", "\t a b  ", "a b", "a b"},
                    TrimCase{"NoBreakAndIdeographicSpace", "\xC2\xA0x\xE3\x80\x80", "x", "x"},
                    TrimCase{"LineBreaksAreNotWhitespace", "\n x \r\n", "\n x \r\n", "x"},
                    TrimCase{"OtherLineSeparators", "\xE2\x80\xA8x\xC2\x85\x0B", "\xE2\x80\xA8x\xC2\x85\x0B", "x"},
                    // A space carrying a combining mark is a character of its own, not whitespace.
                    TrimCase{"SpaceWithCombiningMarkStays", "x \xCC\x81", "x \xCC\x81", "x \xCC\x81"},
                    TrimCase{"ZeroWidthSpaceIsNotWhitespace", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Characters, PrefixMustEndOnACharacterBoundary) {
    EXPECT_TRUE(mosk::startsWithCharacters("- item", "- "));
    EXPECT_TRUE(mosk::startsWithCharacters("-", "-"));
    EXPECT_FALSE(mosk::startsWithCharacters("-", "- "));
    EXPECT_FALSE(mosk::startsWithCharacters("e\xCC\x81", "e"));
    EXPECT_FALSE(mosk::startsWithCharacters("- \xCC\x81item", "- "));
}

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class SplitLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(SplitLinesTest, SplitsAtEveryKindOfLineEnd) {
    const auto lines = mosk::splitLines(GetParam().text);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitLinesTest,
                         testing::Values(LinesCase{"Empty", "", {""}}, LinesCase{"OneLine", "a", {"a"}},
                                         LinesCase{"LineFeeds", "a\n\nb\n", {"a", "", "b", ""}},
                                         LinesCase{"CarriageReturnLineFeeds", "a\r\nb\r\n", {"a", "b", ""}},
                                         LinesCase{"LoneCarriageReturns", "a\rb", {"a", "b"}},
                                         LinesCase{"LineFeedThenCarriageReturn", "a\n\rb", {"a", "", "b"}},
                                         LinesCase{"Mixed", "a\r\r\nb\nc", {"a", "", "b", "c"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
