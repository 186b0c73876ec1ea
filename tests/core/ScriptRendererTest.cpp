/*
 * Checks the text, word ranges and styles that ScriptRenderer makes from a parsed note. Rendering
 * yields one UTF-16 string with three lists that point into it: words, paragraphs and style runs,
 * each with a range of location and length. Because the ranges count UTF-16 units, the tests find
 * a style by its offset in the rendered text and not in the note, where markers and brackets still
 * take up room. A note that shows something also gets a closing line "END", which has styles but
 * no word.
 */
#include "MoskCore/ScriptRenderer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using mosk::RenderedScript;
using mosk::Script;
using mosk::ScriptRenderer;
using mosk::Utf16Range;
using Color = RenderedScript::Color;
using Weight = RenderedScript::Weight;

// Most tests use size 30, so the sizes and spacings they expect are the values for 30.
RenderedScript render(const std::string& note, double size = 30) {
    return ScriptRenderer::render(Script::parsing(note), size);
}

// The style run that covers character `index`.
const RenderedScript::StyleRun& styleAt(const RenderedScript& rendered, std::size_t index) {
    for (const auto& run : rendered.styles) {
        // A range is half open: with {0, 5} the index 5 already belongs to the next run.
        if (index >= run.range.location && index < run.range.end()) {
            return run;
        }
    }
    ADD_FAILURE() << "no style at " << index;
    // The failure above does not leave the function, so a reference to something that outlives the
    // call is still needed.
    static const RenderedScript::StyleRun none;
    return none;
}

// Words hold the normalized form with the range of the shown form, so "hi" may point at "HI".
struct WordCase {
    const char* name;
    std::string note;
    std::u16string text;
    std::vector<RenderedScript::Word> words;
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class RenderedWordsTest : public testing::TestWithParam<WordCase> {};

TEST_P(RenderedWordsTest, TextAndWordRanges) {
    const RenderedScript rendered = render(GetParam().note);
    EXPECT_TRUE(rendered.text == GetParam().text);
    EXPECT_EQ(rendered.words, GetParam().words);
    // Every range lies in the text and they strictly increase.
    std::size_t previousEnd = 0;
    // Ranges may touch but not overlap: in "Say **hel**lo" the word "hel" ends at 7, where "lo"
    // begins.
    for (const auto& word : rendered.words) {
        EXPECT_GE(word.range.location, previousEnd);
        EXPECT_LE(word.range.end(), rendered.text.size());
        previousEnd = word.range.end();
    }
}

// The bullet and the wide space after it take units 0 and 1, so "hi" starts at 2. A cue in a
// paragraph is shown in parentheses and adds no word, but in a heading it loses the brackets and
// its word does count. An emoji takes two units, which puts "hi" at 3 and "yo" at 9. An invalid
// byte becomes one replacement character, so the "b" after it is at 3. No name function is passed,
// so these tests are numbered and the case name shows up only through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Notes, RenderedWordsTest,
    testing::Values(
        WordCase{"Empty", "", u"", {}}, WordCase{"OnlyBlankLines", "\n\n", u"", {}},
        WordCase{"HelloWorld", "Hello world", u"Hello world\nEND", {{"hello", {0, 5}}, {"world", {6, 5}}}},
        WordCase{"Bullet", "- Hi there", u"\u2022\u2002Hi there\nEND", {{"hi", {2, 2}}, {"there", {5, 5}}}},
        WordCase{"CueAddsNoWord", "Say [pause] go", u"Say (pause) go\nEND", {{"say", {0, 3}}, {"go", {12, 2}}}},
        WordCase{"HeadingUpperCasedWithItsCue",
                 "# Hi [there]\nok",
                 u"HI THERE\nok\nEND",
                 {{"hi", {0, 2}}, {"there", {3, 5}}, {"ok", {9, 2}}}},
        WordCase{"BlankLineBetween", "A\n\nB", u"A\n\nB\nEND", {{"a", {0, 1}}, {"b", {3, 1}}}},
        WordCase{
            "BoldAndHighlightAreSpoken", "**Big** ==news==", u"Big news\nEND", {{"big", {0, 3}}, {"news", {4, 4}}}},
        WordCase{"EmojiCountsTwoUnits",
                 "\xF0\x9F\x98\x80 hi \xF0\x9F\x98\x80 yo",
                 u"\U0001F600 hi \U0001F600 yo\nEND",
                 {{"hi", {3, 2}}, {"yo", {9, 2}}}},
        WordCase{
            "WordsAcrossRuns", "Say **hel**lo", u"Say hello\nEND", {{"say", {0, 3}}, {"hel", {4, 3}}, {"lo", {7, 2}}}},
        WordCase{"IllFormedByteIsOneUnit", "a\xFF b", u"a\uFFFD b\nEND", {{"a", {0, 1}}, {"b", {3, 1}}}}));

TEST(ScriptRendererTest, HelloWorldAtThirty) {
    const RenderedScript rendered = render("Hello world", 30);
    // The second paragraph is the end marker.
    ASSERT_EQ(rendered.paragraphs.size(), 2u);
    const auto& style = rendered.paragraphs[0].style;
    ASSERT_TRUE(style.has_value());
    EXPECT_DOUBLE_EQ(style->lineHeightMultiple, 1.18);
    EXPECT_DOUBLE_EQ(style->spacingAfter, 13.5);
    EXPECT_DOUBLE_EQ(style->spacingBefore, 0);
    EXPECT_DOUBLE_EQ(style->headIndent, 0);
    // The line feed at 11 is not part of the paragraph's range.
    EXPECT_EQ(rendered.paragraphs[0].range, (Utf16Range{0, 11}));
    const auto& word = styleAt(rendered, 0);
    EXPECT_EQ(word.font, (RenderedScript::Font{30, Weight::Medium, false}));
    EXPECT_EQ(word.color, Color::Label);
    EXPECT_FALSE(word.highlight);
}

// "Hello" takes 0 to 4 and the line feed 5, so the marker is {6, 3} in both lists. Its size is
// 0.42 of the text's, 12.6 at 30.
TEST(ScriptRendererTest, EndMarkerIsCentredSmallAndTertiary) {
    const RenderedScript rendered = render("Hello", 30);
    const auto& end = rendered.styles.back();
    EXPECT_EQ(end.range, (Utf16Range{6, 3}));
    EXPECT_EQ(end.font, (RenderedScript::Font{30 * 0.42, Weight::Semibold, false}));
    EXPECT_EQ(end.color, Color::TertiaryLabel);
    EXPECT_DOUBLE_EQ(end.kern, 2.0);
    const auto& paragraph = rendered.paragraphs.back();
    EXPECT_EQ(paragraph.range, (Utf16Range{6, 3}));
    ASSERT_TRUE(paragraph.style.has_value());
    EXPECT_TRUE(paragraph.style->centred);
    EXPECT_DOUBLE_EQ(paragraph.style->spacingBefore, 30);
}

// The marker and its space belong to the paragraph, which therefore has six units for the four
// letters of "item". The marker keeps the text's weight and differs in colour.
TEST(ScriptRendererTest, BulletHangsItsWrappedLinesAndDimsItsMarker) {
    const RenderedScript rendered = render("- item", 30);
    EXPECT_EQ(styleAt(rendered, 0).color, Color::SecondaryLabel);
    EXPECT_EQ(styleAt(rendered, 0).font.weight, Weight::Medium);
    ASSERT_TRUE(rendered.paragraphs[0].style.has_value());
    EXPECT_DOUBLE_EQ(rendered.paragraphs[0].style->headIndent, 33);
    EXPECT_EQ(rendered.paragraphs[0].range, (Utf16Range{0, 6}));
}

// "(pause)" covers 0 to 6, so the parentheses the renderer adds must carry the cue's style as
// well.
TEST(ScriptRendererTest, CueIsItalicSecondaryText) {
    const RenderedScript rendered = render("[pause] go", 30);
    const auto& cue = styleAt(rendered, 0);
    EXPECT_EQ(cue.font, (RenderedScript::Font{18, Weight::Regular, true}));
    EXPECT_EQ(cue.color, Color::SecondaryLabel);
    EXPECT_EQ(styleAt(rendered, 6).font.italic, true);  // the ")"
}

// The space before a heading separates it from what stands above, so the first one gets 0 and the
// second 18.
TEST(ScriptRendererTest, HeadingSpacingDependsOnPlace) {
    const RenderedScript rendered = render("# One\n# Two", 30);
    const auto& first = styleAt(rendered, 0);
    EXPECT_EQ(first.font, (RenderedScript::Font{16.5, Weight::Semibold, false}));
    EXPECT_EQ(first.color, Color::SecondaryLabel);
    EXPECT_DOUBLE_EQ(first.kern, 1.2);
    ASSERT_TRUE(rendered.paragraphs[0].style && rendered.paragraphs[1].style);
    EXPECT_DOUBLE_EQ(rendered.paragraphs[0].style->spacingBefore, 0);
    EXPECT_DOUBLE_EQ(rendered.paragraphs[1].style->spacingBefore, 18);
}

TEST(ScriptRendererTest, BlankLineIsHalfSizeWithoutStyle) {
    const RenderedScript rendered = render("A\n\nB", 30);
    ASSERT_EQ(rendered.paragraphs.size(), 4u);
    // The text is "A", two line feeds, "B" at 3 and the end marker. The blank paragraph is empty
    // and sits at 2, before its own line feed.
    EXPECT_EQ(rendered.paragraphs[1].range, (Utf16Range{2, 0}));
    EXPECT_FALSE(rendered.paragraphs[1].style.has_value());
    // Index 2 is the blank line's line feed. It is the only character that can carry the font, and
    // so the half size of 15 that sets the height of the gap.
    const auto& blank = styleAt(rendered, 2);
    EXPECT_EQ(blank.font, (RenderedScript::Font{15, Weight::Regular, false}));
    EXPECT_FALSE(blank.color.has_value());
}

// "Big" takes 0 to 2 and "news" starts at 4, as the markers are gone from the text. A highlight
// sets its flag and leaves the label colour.
TEST(ScriptRendererTest, HighlightAndBoldChangeOnlyTheLook) {
    const RenderedScript rendered = render("**Big** ==news==", 30);
    EXPECT_EQ(styleAt(rendered, 0).font, (RenderedScript::Font{30, Weight::Bold, false}));
    EXPECT_FALSE(styleAt(rendered, 0).highlight);
    EXPECT_TRUE(styleAt(rendered, 4).highlight);
    EXPECT_EQ(styleAt(rendered, 4).color, Color::Label);
}

// At 30 these sizes are 16.5, 18 and 12.6; scaled down to 16 they would be 8.8, 9.6 and 6.72. Each
// stops at its own minimum instead. Offset 5 is the "(" after "HEAD" and its line feed.
TEST(ScriptRendererTest, MinimumSizesAtSixteen) {
    const RenderedScript rendered = render("# Head\n[cue]", 16);
    EXPECT_DOUBLE_EQ(styleAt(rendered, 0).font.size, 13);
    EXPECT_DOUBLE_EQ(styleAt(rendered, 5).font.size, 12);
    EXPECT_DOUBLE_EQ(rendered.styles.back().font.size, 11);
}

TEST(ScriptRendererTest, StylesCoverTheTextInOrder) {
    const RenderedScript rendered = render("# T\n- a **b** [c] ==d==\n\nplain", 30);
    // Each run must begin where the last one ended, line feeds included, so no character is
    // without a style and none has two.
    std::size_t next = 0;
    for (const auto& run : rendered.styles) {
        EXPECT_EQ(run.range.location, next);
        EXPECT_GT(run.range.length, 0u);
        next = run.range.end();
    }
    EXPECT_EQ(next, rendered.text.size());
}

// The count is signed so that -1 can be passed and be treated as no words.
struct CharacterRangeCase {
    long long upTo;
    Utf16Range expected;
};

// The range starts at 0 and ends with the last counted word, so 2 gives {0, 7} for "one two". A
// count beyond the last word stops at 13, before the end marker.
TEST(ScriptRendererTest, CharacterRangeOfWordsUpTo) {
    const RenderedScript rendered = render("one two three", 30);
    for (const auto& [upTo, expected] :
         {CharacterRangeCase{-1, {0, 0}}, CharacterRangeCase{0, {0, 0}}, CharacterRangeCase{1, {0, 3}},
          CharacterRangeCase{2, {0, 7}}, CharacterRangeCase{3, {0, 13}}, CharacterRangeCase{99, {0, 13}}}) {
        EXPECT_EQ(rendered.characterRange(upTo), expected) << upTo;
    }
    EXPECT_EQ(RenderedScript::empty().characterRange(5), (Utf16Range{0, 0}));
}

// The result is the number of words that end at or before the index. Thus the space at 3 already
// gives 1, the word after it, and from 7 on the result is 2, which equals the number of words and
// is not a valid index into them.
TEST(ScriptRendererTest, WordAtCharacter) {
    const RenderedScript rendered = render("one two", 30);
    for (const auto& [index, word] : {std::pair{0, 0}, {2, 0}, {3, 1}, {4, 1}, {6, 1}, {7, 2}, {100, 2}}) {
        EXPECT_EQ(rendered.wordIndexAtCharacter(static_cast<std::size_t>(index)), static_cast<std::size_t>(word))
            << index;
    }
}

TEST(ScriptRendererTest, EmptyConstantAndNormalizedWords) {
    EXPECT_TRUE(RenderedScript::empty().text.empty());
    EXPECT_TRUE(RenderedScript::empty().words.empty());
    // The cue is left out, and the words have the same normalized form as the script's spoken
    // words.
    EXPECT_EQ(render("Café, [not] OK").normalizedWords(), (std::vector<std::string>{"cafe", "ok"}));
}

}  // namespace
