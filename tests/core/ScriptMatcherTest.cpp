/*
 * Pins how ScriptMatcher turns heard words into a position in a script, where the position is the
 * index of the next word to be read. The larger tests feed update() tail after tail on one matcher
 * and read position() after each, so a later step depends on where the earlier ones left it. The
 * rest call the static helpers directly: stem() and editDistance() are checked on their own,
 * similar() on word pairs, and lcs() on word lists. Most tests are tables, in which a struct holds
 * one case and a parameterized suite runs it.
 */
#include "MoskCore/ScriptMatcher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using mosk::ScriptMatcher;
using Words = std::vector<std::string>;

// Indices run from 0 to 6, and "to" stands at both 2 and 4, so hearing it alone does not tell
// which place is meant. Having been read to the end means position 7, one past "moon".
const Words kMoon{"we", "choose", "to", "go", "to", "the", "moon"};

// 30 distinct long filler words; callers overwrite the ones a case needs.
Words longScript() {
    // Index 22 gives "fillerwazq", for example. The fillers are close to one another in spelling
    // but far from the words the cases put in, so a match can come only from an inserted word.
    Words words;
    for (int i = 0; i < 30; ++i) {
        words.push_back("filler" + std::string(1, static_cast<char>('a' + i % 26)) +
                        std::string(1, static_cast<char>('a' + i / 26)) + "zq");
    }
    return words;
}

// Takes the list by value and returns the changed copy, so the caller's script stays as it was.
// The index is not checked and must be below words.size().
Words withWordAt(Words words, std::size_t index, std::string word) {
    words[index] = std::move(word);
    return words;
}

// Script words 5 to 8 are "alpha", "bravo", "charlie", "delta".
Words passageScript() {
    // A match that ends on "delta" at index 8 puts the position at 9, the number the cases that go
    // back expect.
    Words words = longScript();
    words[5] = "alpha";
    words[6] = "bravo";
    words[7] = "charlie";
    words[8] = "delta";
    return words;
}

// One call of update(): the tail heard, the result it must return, and the position afterwards.
// The position is absolute, not a distance from the step before.
struct Step {
    Words heard;
    bool moved;
    std::int64_t position;
};

// The name is used twice: PrintTo shows it in failure output in place of raw bytes, and the suite
// makes it the end of the test's name. GoogleTest therefore needs it to be unique in the table and
// made of ASCII letters, digits and underscores.
struct UpdateCase {
    const char* name;
    Words script;
    std::int64_t start;
    std::vector<Step> steps;
    friend void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }
};

class ScriptMatcherUpdateTest : public testing::TestWithParam<UpdateCase> {};

TEST_P(ScriptMatcherUpdateTest, FollowsTheSpeaker) {
    const auto& c = GetParam();
    // One matcher serves all steps of a case, so a refused step must also leave the place intact
    // for the next one.
    ScriptMatcher matcher(c.script, c.start);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        EXPECT_EQ(matcher.update(step.heard), step.moved) << "step " << i;
        EXPECT_EQ(matcher.position(), step.position) << "step " << i;
    }
}

// A match puts the position just after its last word. From 0, "to go" would end at index 3 and
// give 4, more than two ahead for such short words, so it is refused; from 2 the same 4 is
// accepted. One long word may go from 20 to 23 but not to 30. Going back from 14 to 9 takes four
// matching words, three are refused. Of the ten words in OnlyTheLastEightWordsCount the last eight
// begin at "charlie", which leaves two matches. The Japanese words have three characters but nine
// bytes each, and count as short.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptMatcherUpdateTest,
    testing::Values(
        UpdateCase{"ReadingAlong", kMoon, 0, {{{"we", "choose"}, true, 2}, {{"we", "choose", "to"}, true, 3}}},
        UpdateCase{
            "SingleShortWordNeverMoves", kMoon, 0, {{{"to"}, false, 0}, {{"the"}, false, 0}, {{"we"}, false, 0}}},
        UpdateCase{"ShortTailLimitedToTwoAhead", kMoon, 0, {{{"to", "go"}, false, 0}}},
        UpdateCase{"ShortTailWithinTwo", kMoon, 2, {{{"to", "go"}, true, 4}}},
        UpdateCase{
            "FarAheadOnOneWordRefused", withWordAt(longScript(), 29, "elephant"), 20, {{{"elephant"}, false, 20}}},
        UpdateCase{"NearAheadOnOneWord", withWordAt(longScript(), 22, "elephant"), 20, {{{"elephant"}, true, 23}}},
        UpdateCase{"MisheardWordStillMatches", withWordAt(longScript(), 22, "tomorrow"), 20, {{{"tomorow"}, true, 23}}},
        UpdateCase{"BackNeedsFourWords",
                   passageScript(),
                   14,
                   {{{"bravo", "charlie", "delta"}, false, 14}, {{"alpha", "bravo", "charlie", "delta"}, true, 9}}},
        UpdateCase{
            "OnlyTheLastEightWordsCount",
            passageScript(),
            14,
            {{{"alpha", "bravo", "charlie", "nothing", "nothing", "nothing", "nothing", "nothing", "nothing", "delta"},
              false,
              14}}},
        UpdateCase{"EmptyHeard", kMoon, 3, {{{}, false, 3}}},
        UpdateCase{"EmptyScript", {}, 0, {{{"we", "choose"}, false, 0}}},
        UpdateCase{"ShortWordsCountCharactersNotBytes", {"日本語", "東京都", "大阪府"}, 0, {{{"日本語"}, false, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A copy has its own position but points to the same word list, which the equal addresses of
// script() prove. Copying thus stays cheap for a long script, and neither update() nor jump() on
// the copy may reach the original.
TEST(ScriptMatcher, CopyThatUpdatesLeavesTheOriginalsPlace) {
    const ScriptMatcher original(kMoon, 0);
    ScriptMatcher copy = original;
    EXPECT_TRUE(copy.update(Words{"we", "choose"}));
    EXPECT_EQ(copy.position(), 2);
    EXPECT_EQ(original.position(), 0);
    copy.jump(6);
    EXPECT_EQ(original.position(), 0);
    EXPECT_EQ(&copy.script(), &original.script()) << "the script is shared, not copied";
}

// Valid positions run from 0 to the number of words inclusive, since the size itself means the
// end. For the seven words of kMoon, 100 becomes 7 and -5 becomes 0; an empty script leaves just
// 0.
struct ClampCase {
    const char* name;
    Words script;
    std::int64_t index;
    std::int64_t expected;
    friend void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }
};

class ScriptMatcherClampTest : public testing::TestWithParam<ClampCase> {};

TEST_P(ScriptMatcherClampTest, KeepsThePositionInTheScript) {
    const auto& c = GetParam();
    EXPECT_EQ(ScriptMatcher(c.script, c.index).position(), c.expected);
    // The constructor and jump() must clamp alike. Starting at 1, which no case expects, shows
    // that jump() really moved.
    ScriptMatcher jumped(c.script, 1);
    jumped.jump(c.index);
    EXPECT_EQ(jumped.position(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Indices, ScriptMatcherClampTest,
                         testing::Values(ClampCase{"Negative", kMoon, -5, 0}, ClampCase{"Inside", kMoon, 4, 4},
                                         ClampCase{"AtEnd", kMoon, 7, 7}, ClampCase{"BeyondEnd", kMoon, 100, 7},
                                         ClampCase{"EmptyScript", {}, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty script counts as finished, yet its progress is 0.0 and not the result of dividing zero
// by zero. With four words and position 1, progress is 1 / 4 = 0.25. The defaults of 60 and 12 are
// pinned here too.
TEST(ScriptMatcher, ProgressAndEnd) {
    const ScriptMatcher empty;
    EXPECT_TRUE(empty.isAtEnd());
    EXPECT_EQ(empty.progress(), 0.0);
    EXPECT_EQ(empty.lookahead(), 60);
    EXPECT_EQ(empty.lookbehind(), 12);
    ScriptMatcher matcher(Words{"a", "b", "c", "d"}, 1);
    EXPECT_DOUBLE_EQ(matcher.progress(), 0.25);
    EXPECT_FALSE(matcher.isAtEnd());
    matcher.jump(4);
    EXPECT_TRUE(matcher.isAtEnd());
}

// The script is cut to 12 words and the matcher starts at 12, where nothing is left ahead. Going
// back must still work from there, so a speaker can repeat a passage after the last word.
TEST(ScriptMatcher, AtTheEndFourRepeatedWordsGoBack) {
    Words script = passageScript();
    script.resize(12);
    ScriptMatcher matcher(script, 12);
    EXPECT_TRUE(matcher.update(Words{"alpha", "bravo", "charlie", "delta"}));
    EXPECT_EQ(matcher.position(), 9);
}

TEST(ScriptMatcher, EqualScoreAndCostKeepsTheEarlierCandidate) {
    // At position 4, "delta" at 2 costs 3 * 1 + 1 and "delta" at 7 costs 4 as well.
    const ScriptMatcher matcher(Words{"aaaaaa", "bbbbbb", "delta", "cccccc", "dddddd", "eeeeee", "ffffff", "delta"}, 4);
    // The first value is the index of the matched script word, the second the score, here one
    // word. bestAlignment() only picks a candidate and leaves the position alone, so it may point
    // back on a single word although update() asks for more before it moves.
    EXPECT_EQ(matcher.bestAlignment(Words{"delta"}), (ScriptMatcher::Alignment{2, 1}));
    // One step closer ahead, the later one is cheaper.
    const ScriptMatcher closer(Words{"aaaaaa", "bbbbbb", "delta", "cccccc", "dddddd", "eeeeee", "delta"}, 4);
    // "delta" at 6 would give position 7, three ahead of 4, so it costs 3 against 4 for the one
    // behind.
    EXPECT_EQ(closer.bestAlignment(Words{"delta"}), (ScriptMatcher::Alignment{6, 1}));
}

struct PairCase {
    const char* name;
    std::string a;
    std::string b;
    bool similar;
    friend void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
};

class SimilarTest : public testing::TestWithParam<PairCase> {};

// Both orders are checked, because the answer must not depend on which word was heard and which
// stands in the script.
TEST_P(SimilarTest, ComparesFuzzily) {
    const auto& c = GetParam();
    EXPECT_EQ(ScriptMatcher::similar(c.a, c.b), c.similar);
    EXPECT_EQ(ScriptMatcher::similar(c.b, c.a), c.similar);
}

// "walking" and "walked" agree because both stem to "walk". One wrong letter is forgiven in
// "house" and "mouse" but not in the three letters of "cat" and "bat", and two are too many for
// "garden" and "pardon". The Cyrillic pair differs in one character but in two bytes, so it passes
// as one letter off.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SimilarTest,
    testing::Values(PairCase{"Equal", "cat", "cat", true}, PairCase{"SameStem", "walking", "walked", true},
                    PairCase{"Plural", "cats", "cat", true}, PairCase{"OneLetterOff", "house", "mouse", true},
                    PairCase{"MissingLetter", "tomorrow", "tomorow", true},
                    PairCase{"TwoOffLong", "presently", "presentry", true},
                    PairCase{"TwoOffShort", "garden", "pardon", false}, PairCase{"ShortWords", "cat", "bat", false},
                    PairCase{"KeepsShortSuffix", "going", "go", false},
                    PairCase{"NonLatinOneOff", "москва", "моства", true}, PairCase{"Empty", "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct StemCase {
    const char* name;
    std::string word;
    std::string stem;
    friend void PrintTo(const StemCase& c, std::ostream* os) { *os << c.name; }
};

class StemTest : public testing::TestWithParam<StemCase> {};

TEST_P(StemTest, StripsOneSuffix) { EXPECT_EQ(ScriptMatcher::stem(GetParam().word), GetParam().stem); }

// Wherever a suffix goes, at least three characters stay: "sing" keeps its "ing", and "yes" its
// "s". "es" is preferred to "s", giving "box" and not "boxe", but it would leave two letters of
// "goes", so there just the "s" is dropped.
INSTANTIATE_TEST_SUITE_P(Words, StemTest,
                         testing::Values(StemCase{"TooShortForIng", "sing", "sing"}, StemCase{"Ing", "singing", "sing"},
                                         StemCase{"S", "needs", "need"}, StemCase{"TooShortForS", "yes", "yes"},
                                         StemCase{"Es", "boxes", "box"}, StemCase{"OnlySWhenEsTooLong", "goes", "goe"},
                                         StemCase{"Ed", "walked", "walk"},
                                         StemCase{"CountsCharacters", "日本語s", "日本語"}, StemCase{"Empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DistanceCase {
    const char* name;
    std::string a;
    std::string b;
    int limit;
    int expected;  // -1: anything above the limit
    friend void PrintTo(const DistanceCase& c, std::ostream* os) { *os << c.name; }
};

class EditDistanceTest : public testing::TestWithParam<DistanceCase> {};

TEST_P(EditDistanceTest, IsExactUpToTheLimit) {
    const auto& c = GetParam();
    const int distance = ScriptMatcher::editDistance(c.a, c.b, c.limit);
    // Beyond the limit a caller may rely on the result being larger than the limit, not on its
    // exact value.
    if (c.expected < 0) {
        EXPECT_GT(distance, c.limit);
    } else {
        EXPECT_EQ(distance, c.expected);
    }
}

// "form" and "from" cost 2, as swapped letters count as two edits. In LengthGapAtOnce the lengths
// 3 and 6 already differ by more than the limit of 2. The Devanagari words differ in their last
// cluster, which is two code points in one word and one in the other, yet this is a single edit.
INSTANTIATE_TEST_SUITE_P(Pairs, EditDistanceTest,
                         testing::Values(DistanceCase{"OverLimitOne", "garden", "pardon", 1, -1},
                                         DistanceCase{"WithinLimitTwo", "garden", "pardon", 2, 2},
                                         DistanceCase{"LengthGapAtOnce", "abc", "abcdef", 2, 3},
                                         DistanceCase{"EmptyFirst", "", "ab", 3, 2},
                                         DistanceCase{"Equal", "moon", "moon", 0, 0},
                                         DistanceCase{"Transposition", "form", "from", 2, 2},
                                         DistanceCase{"MultiByteCharacter", "café", "cafe", 1, 1},
                                         DistanceCase{"ClusterIsOneCharacter", "नमस्", "नमक", 2, 1},
                                         DistanceCase{"LongWordsBeyondRowBuffer", std::string(70, 'a') + "b",
                                                      std::string(70, 'a') + "c", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// In the second check "go" is heard after "moon" but stands before it in the script, so just two
// of the three words can be in order. In the third, "going" keeps its suffix and does not match
// "go", while the other two pairs match fuzzily.
TEST(ScriptMatcherLcs, CountsSimilarWordsInOrder) {
    EXPECT_EQ(ScriptMatcher::lcs(Words{}, kMoon), 0);
    EXPECT_EQ(ScriptMatcher::lcs(Words{"choose", "moon", "go"}, kMoon), 2);
    EXPECT_EQ(ScriptMatcher::lcs(Words{"chooses", "going", "tomorow"}, Words{"choose", "go", "tomorrow"}), 2);
}

}  // namespace
