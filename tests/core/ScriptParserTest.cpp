/*
 * Checks how note text becomes a Script of blocks and styled runs, and which words are then
 * counted as spoken. The main table parses a text and compares a compact string made by
 * describe(), so block kinds, run borders and flags are all checked by one comparison. Further
 * tests call the steps by themselves, parseHeading() and parseInline() on a single line, and
 * spokenWords() and plainText() on a parsed script.
 */
#include "MoskCore/Script.h"
#include "MoskCore/ScriptParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using mosk::Script;
using mosk::ScriptParser;

// One block per line: a kind letter (H heading, P paragraph, B bullet, _ blank), then each run
// as its flags (b bold, h highlight, c cue) and its text in quotes.
std::string describe(const Script& script) {
    // For example "**a ==b** c==" becomes P b'a ' bh'b' h' c'. Flags keep the order b, h, c, and a
    // plain run has none before its quote.
    std::string text;
    for (const auto& block : script.blocks) {
        // Each block adds at least its kind letter, so a text that is not empty means that a block
        // came before and a separator is due.
        if (!text.empty()) {
            text += " / ";
        }
        switch (block.kind) {
        case Script::Block::Kind::Heading:
            text += "H";
            break;
        case Script::Block::Kind::Paragraph:
            text += "P";
            break;
        case Script::Block::Kind::Bullet:
            text += "B";
            break;
        case Script::Block::Kind::Blank:
            text += "_";
            break;
        }
        for (const auto& run : block.runs) {
            text += " ";
            text += std::string(run.bold ? "b" : "") + (run.highlight ? "h" : "") + (run.isCue ? "c" : "");
            text += "'" + run.text + "'";
        }
    }
    return text;
}

// An empty blocks string means no blocks at all, whereas "_" is one blank block and "P" a
// paragraph without runs.
struct ParseCase {
    const char* name;
    std::string text;
    std::string blocks;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Lines are trimmed before their kind is decided, so "# " shrinks to "#" and "- " to "-", and both
// end up as paragraphs. A heading takes one to three hashes and then a space; a tab does not do.
// Blank lines at the end are dropped, while leading and inner ones stay one block each. A carriage
// return with its line feed is one line end, so "A\r\n\nB" has a single blank between its
// paragraphs.
class ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, Blocks) {
    const Script script = ScriptParser::parse(GetParam().text);
    EXPECT_EQ(describe(script), GetParam().blocks);
    // Script::parsing() must give the same result as the parser itself.
    EXPECT_EQ(Script::parsing(GetParam().text), script);
    for (const auto& block : script.blocks) {
        for (const auto& run : block.runs) {
            // These two rules hold for each case: a run has text, and a cue carries no style. So
            // "**[x]**" yields a cue without the bold flag, and "****" yields no run in place of
            // an empty one.
            EXPECT_FALSE(run.text.empty());
            EXPECT_FALSE(run.isCue && (run.bold || run.highlight));
        }
    }
}

// A marker works only with a partner on its own line: in "**a**b**" the third pair of stars stays
// text. Bold and highlight may overlap, and a style goes on after a cue inside it. For a bracket
// the first "]" decides, so "a []b]" holds no cue, as there is nothing between the first two. Text
// is read by whole characters: a "[" followed by the combining accent \xCC\x81 is another
// character and opens nothing. The \x escapes spell out UTF-8 bytes, such as \xE2\x80\xA2 for the
// round bullet.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseTest,
    testing::Values(
        ParseCase{"Empty", "", ""}, ParseCase{"OnlyLineFeeds", "\n\n", ""},
        ParseCase{"LeadingBlanksStay", "\n\nA", "_ / _ / P 'A'"}, ParseCase{"TrailingBlanksGo", "A\n\n", "P 'A'"},
        ParseCase{"BlanksBetweenNotMerged", "A\n \n\t\nB", "P 'A' / _ / _ / P 'B'"},
        ParseCase{"HeadingLevel1", "# Title", "H 'Title'"}, ParseCase{"HeadingLevel2", "## Title", "H 'Title'"},
        ParseCase{"HeadingLevel3Trimmed", "###   Title  ", "H 'Title'"},
        ParseCase{"FourHashesIsParagraph", "#### Title", "P '#### Title'"},
        ParseCase{"HashWithoutSpace", "#Title", "P '#Title'"}, ParseCase{"HashThenTab", "#\tTitle", "P '#\tTitle'"},
        ParseCase{"HashAlone", "#", "P '#'"}, ParseCase{"HashSpaceTrimsToHash", "# ", "P '#'"},
        ParseCase{"HeadingWithInline", "## **Big** [cue]", "H b'Big' ' ' c'cue'"},
        ParseCase{"DashWithoutSpace", "-item", "P '-item'"}, ParseCase{"PlusIsNoBullet", "+ item", "P '+ item'"},
        ParseCase{"DashBullet", "- item", "B 'item'"}, ParseCase{"StarBullet", "* item", "B 'item'"},
        ParseCase{"DotBullet", "\xE2\x80\xA2 item", "B 'item'"},
        ParseCase{"BulletKeepsExtraSpaces", "-   item", "B '  item'"}, ParseCase{"DashAlone", "-", "P '-'"},
        ParseCase{"DashSpaceTrimsToDash", "- ", "P '-'"},
        ParseCase{"BulletTrimmedByUnicodeSpaces", "\t\xC2\xA0- item\xE2\x80\x83", "B 'item'"},
        ParseCase{"StarBulletThenBold", "* **b**", "B b'b'"},
        ParseCase{"BoldThenPlain", "**bold** text", "P b'bold' ' text'"},
        ParseCase{"LoneBoldMarkerIsText", "a ** b", "P 'a ** b'"},
        ParseCase{"OverlappingStyles", "**a ==b** c==", "P b'a ' bh'b' h' c'"},
        ParseCase{"MarkersAroundNothing", "****", "P"}, ParseCase{"ThreeStarsAreText", "***", "P '***'"},
        ParseCase{"UnclosedBoldEndsWithLine", "**a**b**", "P b'a' 'b**'"},
        ParseCase{"BoldDoesNotCarryToNextLine", "**a\n**b**", "P '**a' / P b'b'"},
        ParseCase{"Highlight", "== x ==", "P h' x '"}, ParseCase{"BoldAroundCue", "**[x]**", "P c'x'"},
        ParseCase{"CueThenText", "[pause] Go on", "P c'pause' ' Go on'"}, ParseCase{"CueOfASpace", "[ ]", "P c' '"},
        ParseCase{"EmptyBracketsAreText", "[]", "P '[]'"}, ParseCase{"FirstCloseDecides", "a []b]", "P 'a []b]'"},
        ParseCase{"UnclosedBracketIsText", "a [b", "P 'a [b'"},
        ParseCase{"MarkersInsideCueUninterpreted", "[**x**]", "P c'**x**'"},
        ParseCase{"BoldKeepsStateAcrossCue", "**a [c] b**", "P b'a ' c'c' b' b'"},
        ParseCase{"MarkerWithCombiningMarkIsText", "*\xCC\x81*x*\xCC\x81*", "P '*\xCC\x81*x*\xCC\x81*'"},
        ParseCase{"BracketWithCombiningMarkIsText", "[\xCC\x81x]", "P '[\xCC\x81x]'"},
        ParseCase{"MarkersBetweenMultiByteCharacters",
                  "**caf\xC3\xA9** [\xE2\x80\x9Cx\xE2\x80\x9D] \xF0\x9F\x98\x80==\xC3\xBC==",
                  "P b'caf\xC3\xA9' ' ' c'\xE2\x80\x9Cx\xE2\x80\x9D' ' \xF0\x9F\x98\x80' h'\xC3\xBC'"},
        ParseCase{"DotBulletThenWideLetters", "\xE2\x80\xA2 \xEF\xBC\xA1\xEF\xBC\xA2", "B '\xEF\xBC\xA1\xEF\xBC\xA2'"},
        ParseCase{"DotWithCombiningMarkIsNoBullet", "\xE2\x80\xA2\xCC\x81 item", "P '\xE2\x80\xA2\xCC\x81 item'"},
        ParseCase{"HeadingTrimmedByIdeographicSpaces", "\xE3\x80\x80## \xE6\x97\xA5\xE6\x9C\xAC\xE3\x80\x80",
                  "H '\xE6\x97\xA5\xE6\x9C\xAC'"},
        // Line ends written by other systems.
        ParseCase{"CarriageReturnLineFeeds", "# Head\r\nA\r\n\r\nB\r\n", "H 'Head' / P 'A' / _ / P 'B'"},
        ParseCase{"LoneCarriageReturns", "A\rB\r", "P 'A' / P 'B'"},
        ParseCase{"MixedLineEnds", "A\r\n\nB\rC", "P 'A' / _ / P 'B' / P 'C'"}),
    [](const auto& info) { return std::string(info.param.name); });

// An absent heading means that the line is not one, which differs from a heading with empty text.
struct HeadingCase {
    const char* name;
    std::string line;
    std::optional<std::string> heading;
};
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class ParseHeadingTest : public testing::TestWithParam<HeadingCase> {};

TEST_P(ParseHeadingTest, TextOrAbsent) { EXPECT_EQ(ScriptParser::parseHeading(GetParam().line), GetParam().heading); }

// Inline markers stay in the returned text, so "# **Bold**" gives "**Bold**" and styles are a
// later step. The character after the hashes must be a plain space; a no-break space is refused
// here, although it is trimmed at the ends of a line.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseHeadingTest,
    testing::Values(HeadingCase{"One", "# Title", "Title"}, HeadingCase{"ThreeTrimmed", "###  Title \t", "Title"},
                    HeadingCase{"MarkersKept", "# **Bold**", "**Bold**"},
                    HeadingCase{"Four", "#### Title", std::nullopt}, HeadingCase{"NoHash", "Title", std::nullopt},
                    HeadingCase{"NoSpace", "#Title", std::nullopt}, HeadingCase{"Tab", "#\tTitle", std::nullopt},
                    HeadingCase{"NoBreakSpace", "#\xC2\xA0Title", std::nullopt},
                    HeadingCase{"NothingAfter", "##", std::nullopt}, HeadingCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Words are split run by run, so a style change inside "hello" gives "hel" and "lo". plainText()
// joins the runs as they are and keeps the cue's text without its brackets.
TEST(Script, SpokenWordsSkipCuesAndTokenizeEachRun) {
    const Script script = Script::parsing("Say [smile] **hel**lo");
    EXPECT_EQ(script.spokenWords(), (std::vector<std::string>{"say", "hel", "lo"}));
    // Stops the test here if the count is wrong, since the next line indexes the first block.
    ASSERT_EQ(script.blocks.size(), 1u);
    EXPECT_EQ(script.blocks[0].plainText(), "Say smile hello");
}

// Words are compared in a normalized form: lower case, accents removed, and punctuation inside a
// word dropped without splitting it, so "U.S." gives "us" and "3.5%" gives "35".
TEST(Script, SpokenWordsFollowBlocksInOrder) {
    const Script script = Script::parsing("# Caf\xC3\xA9 time\r\n\n- [nod] U.S. sales\n==3.5%==");
    EXPECT_EQ(script.spokenWords(), (std::vector<std::string>{"cafe", "time", "us", "sales", "35"}));
}

TEST(Script, BlocksInitialiserIsMemberwise) {
    // The braces fill the members in the order they are declared, and the flags left out of Run
    // must default to false for this to equal the parsed script. Reordering the members of Block
    // or Run would break such code.
    const Script made{{Script::Block{Script::Block::Kind::Heading, {Script::Run{"Hi", true}}}}};
    EXPECT_EQ(made, Script::parsing("# **Hi**"));
    EXPECT_EQ(Script{}.spokenWords(), std::vector<std::string>{});
}

TEST(ScriptParser, InlineParsingOfALine) {
    const auto runs = ScriptParser::parseInline("x **y** [z]");
    // The values of a run are its text, then bold, highlight and cue. The space between the bold
    // text and the cue is a plain run of its own.
    const std::vector<Script::Run> expected = {
        {"x ", false, false, false}, {"y", true, false, false}, {" ", false, false, false}, {"z", false, false, true}};
    EXPECT_EQ(runs, expected);
    EXPECT_TRUE(ScriptParser::parseInline("").empty());
}

TEST(ScriptParser, LongLinesOfUnpartneredMarkersStayText) {
    // Every marker opens nothing; the whole line is one plain run.
    for (const std::string unit : {"[", "*", "=", "[*="}) {
        std::string line;
        // The "a" after each unit keeps two stars or two equals signs from touching, so no pair
        // ever forms. With "[*=" the line grows to 20,000 characters and 15,000 loose marker
        // characters.
        for (int i = 0; i < 5000; ++i) {
            line += unit + "a";
        }
        const auto runs = ScriptParser::parseInline(line);
        // Text between loose markers must be merged into one run and not be split at each of them.
        ASSERT_EQ(runs.size(), 1u) << unit;
        EXPECT_EQ(runs[0].text, line);
    }
}

}  // namespace
