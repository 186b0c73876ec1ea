#include "MarkupStyler.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <ostream>
#include <string>
#include <vector>

namespace mosk {
namespace {

using Font = MarkupStyler::FontKind;
using Colour = MarkupStyler::Colour;

const MarkupStyler::Palette kPalette{QColor(0x111111), QColor(0x999999), QColor(0x555555), QColor(255, 204, 0, 77)};

QFont baseFont(qreal points = 14) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    return font;
}

// One run of characters with the same look, as the laid-out document shows it.
struct StyledRun {
    std::string text;
    Font font = Font::Base;
    Colour colour = Colour::Text;
    bool highlighted = false;
    bool operator==(const StyledRun&) const = default;
};

const char* name(Font font) {
    static const char* names[] = {"base", "h1", "h2", "h3", "bold", "italic"};
    return names[static_cast<int>(font)];
}

const char* name(Colour colour) {
    static const char* names[] = {"text", "dim", "secondary"};
    return names[static_cast<int>(colour)];
}

void PrintTo(const StyledRun& run, std::ostream* out) {
    *out << '"' << run.text << "\" " << name(run.font) << ' ' << name(run.colour) << (run.highlighted ? " yellow" : "");
}

// Reads the look of one character format back into the styler's terms.
MarkupStyler::Attributes decode(const QTextCharFormat& format, const QFont& base) {
    MarkupStyler::Attributes a;
    const QColor colour = format.foreground().color();
    if (colour == kPalette.dim) {
        a.colour = Colour::Dim;
    } else if (colour == kPalette.secondary) {
        a.colour = Colour::Secondary;
    } else {
        EXPECT_EQ(colour, kPalette.text);
    }
    a.highlighted = format.background().style() != Qt::NoBrush;
    if (a.highlighted) {
        EXPECT_EQ(format.background().color(), kPalette.highlight);
    }
    const QFont font = format.font();
    const qreal ratio = font.pointSizeF() / base.pointSizeF();
    if (font.italic()) {
        a.font = Font::Italic;
        EXPECT_EQ(font.weight(), QFont::Normal);
        EXPECT_DOUBLE_EQ(ratio, 1.0);
    } else if (ratio > 1.2) {
        a.font = Font::Heading1;
    } else if (ratio > 1.1) {
        a.font = Font::Heading2;
    } else if (ratio > 1.01) {
        a.font = Font::Heading3;
    } else if (font.weight() == QFont::Bold) {
        a.font = Font::Bold;
    } else {
        EXPECT_EQ(font.weight(), QFont::Normal);
    }
    if (a.font == Font::Heading1 || a.font == Font::Heading2 || a.font == Font::Heading3) {
        EXPECT_EQ(font.weight(), QFont::Bold);
    }
    return a;
}

// The runs of every line of `document`, read from the formats its layout draws with.
std::vector<std::vector<StyledRun>> runsOf(QTextDocument& document, const QFont& base) {
    std::vector<std::vector<StyledRun>> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        std::vector<MarkupStyler::Attributes> perCharacter(static_cast<std::size_t>(text.size()));
        std::vector<bool> covered(perCharacter.size(), false);
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            const MarkupStyler::Attributes a = decode(range.format, base);
            for (int i = range.start; i < range.start + range.length; ++i) {
                perCharacter[static_cast<std::size_t>(i)] = a;
                covered[static_cast<std::size_t>(i)] = true;
            }
        }
        std::vector<StyledRun> runs;
        for (qsizetype i = 0; i < text.size(); ++i) {
            EXPECT_TRUE(covered[static_cast<std::size_t>(i)])
                << "unstyled character " << i << " of " << text.toStdString();
            const auto& a = perCharacter[static_cast<std::size_t>(i)];
            const std::string character = QString(text[i]).toStdString();
            if (!runs.empty() && runs.back().font == a.font && runs.back().colour == a.colour &&
                runs.back().highlighted == a.highlighted)
                runs.back().text += character;
            else
                runs.push_back(StyledRun{character, a.font, a.colour, a.highlighted});
        }
        lines.push_back(runs);
    }
    return lines;
}

struct LineCase {
    const char* name;
    const char* line;
    std::vector<StyledRun> runs;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class StyledLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(StyledLine, LaysOutWithTheseRuns) {
    const LineCase& c = GetParam();
    QTextDocument document;
    const QFont base = baseFont();
    document.setDefaultFont(base);
    MarkupStyler styler(&document, base, kPalette);
    document.setPlainText(QString::fromUtf8(c.line));
    const auto lines = runsOf(document, base);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.runs);
}

constexpr auto Dim = Colour::Dim;
constexpr auto Secondary = Colour::Secondary;
constexpr auto Text = Colour::Text;

INSTANTIATE_TEST_SUITE_P(
    Lines, StyledLine,
    ::testing::Values(
        LineCase{"empty", "", {}}, LineCase{"plain", "Hello there", {{"Hello there"}}},
        LineCase{"headingOne", "# Title", {{"#", Font::Heading1, Dim}, {" Title", Font::Heading1}}},
        LineCase{"headingTwoAfterSpaces",
                 "  ## Title",
                 {{"  ", Font::Heading2}, {"##", Font::Heading2, Dim}, {" Title", Font::Heading2}}},
        LineCase{"headingThreeAfterTab",
                 "\t### Title",
                 {{"\t", Font::Heading3}, {"###", Font::Heading3, Dim}, {" Title", Font::Heading3}}},
        LineCase{"hashWithoutSpace", "#Title", {{"#Title"}}}, LineCase{"loneHash", "#", {{"#"}}},
        LineCase{"hashThenTab", "#\tword", {{"#\tword"}}}, LineCase{"fourHashes", "#### Title", {{"#### Title"}}},
        LineCase{"dashBullet", "- item", {{"-", Font::Base, Secondary}, {" item"}}},
        LineCase{"starBulletAfterSpaces", "  * item", {{"  "}, {"*", Font::Base, Secondary}, {" item"}}},
        LineCase{"dotBullet", "• item", {{"•", Font::Base, Secondary}, {" item"}}},
        LineCase{"dashWithoutSpace", "-item", {{"-item"}}},
        LineCase{"boldAtStartIsNoBullet",
                 "**bold** start",
                 {{"**", Font::Base, Dim}, {"bold", Font::Bold}, {"**", Font::Base, Dim}, {" start"}}},
        LineCase{"boldOpeningBeforeBlank", "** bold**", {{"** bold**"}}},
        LineCase{"boldWithBlankBeforeClosing",
                 "**bold **",
                 {{"**", Font::Base, Dim}, {"bold ", Font::Bold}, {"**", Font::Base, Dim}}},
        LineCase{"fourAsterisks", "****", {{"****"}}},
        LineCase{"highlight",
                 "==key point==",
                 {{"==", Font::Base, Dim}, {"key point", Font::Base, Text, true}, {"==", Font::Base, Dim}}},
        LineCase{"cue", "[pause] go", {{"[pause]", Font::Italic, Secondary}, {" go"}}},
        LineCase{"emptyBrackets", "[]", {{"[]"}}},
        LineCase{"cueAfterOpenBracket", "[a[b]", {{"[a"}, {"[b]", Font::Italic, Secondary}}},
        LineCase{"boldInHeadingAtBaseSize",
                 "# Intro **now**",
                 {{"#", Font::Heading1, Dim},
                  {" Intro ", Font::Heading1},
                  {"**", Font::Heading1, Dim},
                  {"now", Font::Bold},
                  {"**", Font::Heading1, Dim}}},
        LineCase{"cueInHeadingAtBaseSize",
                 "## Go [smile]",
                 {{"##", Font::Heading2, Dim}, {" Go ", Font::Heading2}, {"[smile]", Font::Italic, Secondary}}},
        LineCase{"boldInsideCueTakesTheCueLook", "[say **this**]", {{"[say **this**]", Font::Italic, Secondary}}},
        LineCase{"highlightInsideCueKeepsItsBackground",
                 "[a ==b==]",
                 {{"[a ==", Font::Italic, Secondary},
                  {"b", Font::Italic, Secondary, true},
                  {"==]", Font::Italic, Secondary}}},
        LineCase{"twoBoldRuns",
                 "**a** and **b**",
                 {{"**", Font::Base, Dim},
                  {"a", Font::Bold},
                  {"**", Font::Base, Dim},
                  {" and "},
                  {"**", Font::Base, Dim},
                  {"b", Font::Bold},
                  {"**", Font::Base, Dim}}},
        LineCase{"boldInBullet",
                 "- **x**",
                 {{"-", Font::Base, Secondary},
                  {" "},
                  {"**", Font::Base, Dim},
                  {"x", Font::Bold},
                  {"**", Font::Base, Dim}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkupStyler, DelimitersOnDifferentLinesNeverPair) {
    QTextDocument document;
    const QFont base = baseFont();
    MarkupStyler styler(&document, base, kPalette);
    document.setPlainText(QStringLiteral("==a\nb==\n**c\nd**\n[e\nf]"));
    for (const auto& line : runsOf(document, base)) {
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].font, Font::Base);
        EXPECT_EQ(line[0].colour, Colour::Text);
        EXPECT_FALSE(line[0].highlighted);
    }
}

TEST(MarkupStyler, HeadingsUseTheSystemFontWhateverTheBaseFamily) {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(20);
    EXPECT_EQ(MarkupStyler::font(Font::Heading1, mono).family(), QGuiApplication::font().family());
    EXPECT_DOUBLE_EQ(MarkupStyler::font(Font::Heading1, mono).pointSizeF(), 26);
    EXPECT_DOUBLE_EQ(MarkupStyler::font(Font::Heading2, mono).pointSizeF(), 23);
    EXPECT_DOUBLE_EQ(MarkupStyler::font(Font::Heading3, mono).pointSizeF(), 21);
    EXPECT_EQ(MarkupStyler::font(Font::Bold, mono).family(), mono.family());
    EXPECT_EQ(MarkupStyler::font(Font::Italic, mono).family(), mono.family());
}

// What is drawn, not only what the formats say: in a monospaced note (the document's font is
// the monospaced one), a heading's glyphs come from the system font, bold and bigger, and the
// other lines' from the monospaced font.
TEST(MarkupStyler, AMonospacedNoteDrawsItsHeadingsInTheSystemFont) {
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(18);
    const QString system = QFontInfo(QGuiApplication::font()).family();
    const QString monospaced = QFontInfo(mono).family();
    ASSERT_NE(system, monospaced) << "the system and monospaced fonts are one family here";
    QTextDocument document;
    document.setDefaultFont(mono);
    MarkupStyler styler(&document, mono, kPalette);
    document.setPlainText(QStringLiteral("# Title\nplain **bold** [cue]"));
    const auto runsOfBlock = [&document](int number) {
        const QTextBlock block = document.findBlockByNumber(number);
        QTextLayout* layout = block.layout();
        layout->beginLayout();
        layout->createLine().setLineWidth(1000);
        layout->endLayout();
        return layout->glyphRuns(0, block.length() - 1);
    };
    const QList<QGlyphRun> heading = runsOfBlock(0);
    ASSERT_FALSE(heading.isEmpty());
    for (const QGlyphRun& run : heading) {
        EXPECT_EQ(run.rawFont().familyName(), system);
        EXPECT_EQ(run.rawFont().weight(), QFont::Bold);
        EXPECT_DOUBLE_EQ(run.rawFont().pixelSize(), 23);
    }
    const QList<QGlyphRun> body = runsOfBlock(1);
    ASSERT_FALSE(body.isEmpty());
    for (const QGlyphRun& run : body) {
        EXPECT_EQ(run.rawFont().familyName(), monospaced);
        EXPECT_DOUBLE_EQ(run.rawFont().pixelSize(), 18);
    }
}

// Typing the markup of a bold word styles it at its last asterisk; the styling adds nothing to
// the undo history and leaves the caret where it was.
TEST(MarkupStyler, StylingLeavesCaretAndUndoAlone) {
    const QFont base = baseFont();
    QTextDocument plain;
    QTextDocument styled;
    MarkupStyler styler(&styled, base, kPalette);
    QTextCursor plainCursor(&plain);
    QTextCursor styledCursor(&styled);
    for (const QChar c : QStringLiteral("# T\nsay **word** now")) {
        if (c == u'\n') {
            plainCursor.insertBlock();
            styledCursor.insertBlock();
        } else {
            plainCursor.insertText(QString(c));
            styledCursor.insertText(QString(c));
        }
        EXPECT_EQ(styledCursor.position(), plainCursor.position());
    }
    EXPECT_EQ(styled.availableUndoSteps(), plain.availableUndoSteps());
    const auto lines = runsOf(styled, base);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1][2], (StyledRun{"word", Font::Bold}));

    styledCursor.setPosition(7);
    styledCursor.setPosition(9, QTextCursor::KeepAnchor);
    styler.setPalette({Qt::black, Qt::gray, Qt::darkGray, Qt::yellow});
    EXPECT_EQ(styledCursor.anchor(), 7);
    EXPECT_EQ(styledCursor.position(), 9);
    EXPECT_EQ(styled.availableUndoSteps(), plain.availableUndoSteps());

    for (int i = 0; i < plain.availableUndoSteps(); ++i)
        styled.undo();
    EXPECT_EQ(styled.toPlainText(), QString());
}

TEST(MarkupStyler, FontChangeRestylesEverythingWithoutUndoStepsOrMovingTheCaret) {
    QTextDocument document;
    MarkupStyler styler(&document, baseFont(14), kPalette);
    QTextCursor typing(&document);
    typing.insertText(QStringLiteral("# One\nplain **b**\nthree"));
    const int steps = document.availableUndoSteps();
    QTextCursor caret(&document);
    caret.setPosition(12);

    styler.setBaseFont(baseFont(20));
    const auto lines = runsOf(document, baseFont(20));
    EXPECT_EQ(lines[1][2], (StyledRun{"b", Font::Bold}));
    EXPECT_EQ(caret.position(), 12);
    EXPECT_EQ(document.availableUndoSteps(), steps);
    document.undo();
    EXPECT_EQ(document.toPlainText(), QString());
}

}  // namespace
}  // namespace mosk
