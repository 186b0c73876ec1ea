#include "MoskCore/Tokenizer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using mosk::Tokenizer;

struct NormalizeCase {
    const char* name;
    std::string input;
    std::string expected;
};
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class NormalizeTest : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTest, Folds) { EXPECT_EQ(Tokenizer::normalize(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Words, NormalizeTest,
    testing::Values(NormalizeCase{"Empty", "", ""}, NormalizeCase{"PunctuationOnly", "'-.%!?", ""},
                    NormalizeCase{"AccentedPrecomposed", "Caf\xC3\xA9", "cafe"},
                    NormalizeCase{"AccentedDecomposed", "Cafe\xCC\x81", "cafe"},
                    NormalizeCase{"FullWidth", "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3", "abc"},
                    NormalizeCase{"HalfWidthKatakana", "\xEF\xBD\xB6", "\xE3\x82\xAB"},
                    NormalizeCase{"SpaceDropped", "hello world", "helloworld"},
                    NormalizeCase{"Apostrophes", "Don\xE2\x80\x99t it's", "dontits"},
                    NormalizeCase{"Connectors", "3.5%", "35"}, NormalizeCase{"Abbreviation", "U.S.", "us"},
                    NormalizeCase{"FullCaseFolding",
                                  "Stra\xC3\x9F"
                                  "E",
                                  "strasse"},
                    NormalizeCase{"CapitalIWithDot", "\xC4\xB0stanbul", "istanbul"},
                    NormalizeCase{"GreekAccents", "\xCE\x86\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1",
                                  "\xCE\xB1\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xB1"},
                    NormalizeCase{"ThaiVowelSignKept", "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB8\x99",
                                  "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB8\x99"},
                    NormalizeCase{"OtherDigits", "\xD9\xA3\xC2\xB2", "\xD9\xA3\xC2\xB2"},
                    NormalizeCase{"EmojiDropped", "hi\xF0\x9F\x98\x80", "hi"},
                    NormalizeCase{"MixedScripts",
                                  "Stra\xC3\x9F"
                                  "e\xE6\x9D\xB1\xE4\xBA\xAC",
                                  "strasse\xE6\x9D\xB1\xE4\xBA\xAC"},
                    NormalizeCase{"HangulSyllables", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
                                  "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
                    NormalizeCase{"HangulSyllableJoinsTrailingJamo", "\xEA\xB0\x80\xE1\x86\xA8", "\xEA\xB0\x81"},
                    NormalizeCase{"GreekIotaSubscriptFoldsToIota", "\xE1\xBE\xB3", "\xCE\xB1\xCE\xB9"},
                    NormalizeCase{"IllFormedBytesDropped",
                                  "a\xFF"
                                  "b\xC3",
                                  "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Normalize, PrecomposedAndDecomposedGiveIdenticalBytes) {
    // Each pair spells the same word: precomposed, then with combining marks in another order.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Vi\xE1\xBB\x87t", "Vie\xCC\xA3\xCC\x82t"},
        {"\xC7\xBA", "A\xCC\x8A\xCC\x81"},
        {"\xEA\xB0\x80", "\xE1\x84\x80\xE1\x85\xA1"},  // Hangul syllable and its jamo
    };
    for (const auto& [precomposed, decomposed] : pairs) {
        EXPECT_EQ(Tokenizer::normalize(precomposed), Tokenizer::normalize(decomposed)) << precomposed;
        EXPECT_FALSE(Tokenizer::normalize(precomposed).empty()) << precomposed;
    }
    // Hangul stays composed (NFC), so the folded word is the syllable itself.
    EXPECT_EQ(Tokenizer::normalize("\xE1\x84\x80\xE1\x85\xA1"), "\xEA\xB0\x80");
}

struct WordsCase {
    const char* name;
    std::string input;
    // Each expected word as text, normalised form, and byte offset of its start.
    std::vector<std::tuple<std::string, std::string, std::size_t>> expected;
};
void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }

class WordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(WordsTest, SplitsAndFolds) {
    const std::string& text = GetParam().input;
    const auto words = Tokenizer::words(text);
    ASSERT_EQ(words.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& [wordText, normalized, start] = GetParam().expected[i];
        EXPECT_EQ(words[i].text, wordText) << i;
        EXPECT_EQ(words[i].normalized, normalized) << i;
        EXPECT_EQ(words[i].range, (Tokenizer::Range{start, start + wordText.size()})) << i;
        EXPECT_EQ(words[i].text.data(), text.data() + words[i].range.start) << "a view into the text";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WordsTest,
    testing::Values(
        WordsCase{"Empty", "", {}}, WordsCase{"OnlyApostrophes", "'' \xE2\x80\x99", {}},
        WordsCase{"OnlyConnectors", "- . %", {}},
        WordsCase{"DashAndBang",
                  "Don\xE2\x80\x99t stop\xE2\x80\x94now!",
                  {{"Don\xE2\x80\x99t", "dont", 0}, {"stop", "stop", 8}, {"now", "now", 15}}},
        WordsCase{"NumbersAndAbbreviations",
                  "3.5% of U.S. sales",
                  {{"3.5%", "35", 0}, {"of", "of", 5}, {"U.S.", "us", 8}, {"sales", "sales", 13}}},
        WordsCase{"LeadingDashStartsNothing", "well-known -5", {{"well-known", "wellknown", 0}, {"5", "5", 12}}},
        WordsCase{"TrailingConnectorsStay", "...end.", {{"end.", "end", 3}}},
        WordsCase{"CombiningMarkInsideWord", "cafe\xCC\x81 ok", {{"cafe\xCC\x81", "cafe", 0}, {"ok", "ok", 7}}},
        WordsCase{"EmojiEndsWord", "I\xE2\x9D\xA4\xEF\xB8\x8Fyou", {{"I", "i", 0}, {"you", "you", 7}}},
        WordsCase{"NoBreakSpaceEndsWord",
                  "a\xC2\xA0"
                  "b",
                  {{"a", "a", 0}, {"b", "b", 3}}},
        WordsCase{"CarriageReturnLineFeed", "one\r\ntwo", {{"one", "one", 0}, {"two", "two", 5}}},
        WordsCase{"ApostropheOnlyWordDropped",
                  "rock 'n' ' roll",
                  {{"rock", "rock", 0}, {"'n'", "n", 5}, {"roll", "roll", 11}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
