/*
 * Styles a line in two stages: attributes() works out a font, a colour and a highlight flag for
 * each UTF-16 unit, then highlightBlock() groups equal neighbours into runs and looks up each
 * run's format in m_formats. rebuildFormats() fills that table ahead of time from the base font
 * and the palette, and formatIndex() gives the slot for both writing and reading. The table must
 * be current before any line is styled, an order that the constructor and both setters keep.
 */
#include "MarkupStyler.h"

#include "NoteLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>

namespace mosk {

namespace {

// These must equal the number of enumerators in FontKind and Colour. With a further font kind and
// no change here, formatIndex() would run past the table; with a further colour, it would land on
// the next font's slots.
constexpr int kFontKinds = 6;
constexpr int kColours = 3;

// Bold, Dim and not highlighted gives (4 * 3 + 1) * 2 = 26; the highest index, for Italic,
// Secondary and highlighted, is 35, the last of 36 slots.
int formatIndex(const MarkupStyler::Attributes& a) {
    return (static_cast<int>(a.font) * kColours + static_cast<int>(a.colour)) * 2 + (a.highlighted ? 1 : 0);
}

// Options of every expression: "\S" and "." follow Unicode, as in the platform's own
// regular expressions; "." never matches a line break.
constexpr auto kOptions = QRegularExpression::UseUnicodePropertiesOption;

// The lazy group ends at the nearest closing pair, so "**a** b **c**" is two matches, not one. The
// lookahead refuses a space right after the opening pair.
const QRegularExpression& boldExpression() {
    static const QRegularExpression expression(QStringLiteral(R"(\*\*(?=\S)(.+?)\*\*)"), kOptions);
    return expression;
}

const QRegularExpression& highlightExpression() {
    static const QRegularExpression expression(QStringLiteral(R"(==(?=\S)(.+?)==)"), kOptions);
    return expression;
}

// Brackets are excluded from the inner text, so in "[[a]]" just the inner "[a]" matches.
const QRegularExpression& cueExpression() {
    static const QRegularExpression expression(QStringLiteral(R"(\[([^\[\]\n]+)\])"), kOptions);
    return expression;
}

// A font sized in points reports a pixel size of -1, so the factor goes to whichever unit the font
// was given in.
QFont scaled(QFont font, qreal factor) {
    if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * factor));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

}  // namespace

MarkupStyler::MarkupStyler(QTextDocument* document, const QFont& baseFont, const Palette& palette)
    : QSyntaxHighlighter(static_cast<QObject*>(nullptr)), m_baseFont(baseFont), m_palette(palette) {
    // Formats come before setDocument(), which leads to highlightBlock() calls that index the
    // table.
    rebuildFormats();
    if (document) {
        // A document tells of its changes only once it has a layout.
        document->documentLayout();
        setDocument(document);
    }
}

void MarkupStyler::setBaseFont(const QFont& font) {
    if (font == m_baseFont && font.pointSizeF() == m_baseFont.pointSizeF())
        return;
    m_baseFont = font;
    rebuildFormats();
    rehighlight();
}

void MarkupStyler::setPalette(const Palette& palette) {
    if (palette == m_palette)
        return;
    m_palette = palette;
    rebuildFormats();
    rehighlight();
}

QFont MarkupStyler::font(FontKind kind, const QFont& baseFont) {
    switch (kind) {
    case FontKind::Base:
        return baseFont;
    case FontKind::Heading1:
    case FontKind::Heading2:
    case FontKind::Heading3: {
        static constexpr qreal kFactors[] = {1.3, 1.15, 1.05};
        // Only the size is taken from the base font. At 16 pixels the three levels come out as 21,
        // 18 and 17 after rounding.
        QFont heading = QGuiApplication::font();
        if (baseFont.pixelSize() > 0)
            heading.setPixelSize(baseFont.pixelSize());
        else
            heading.setPointSizeF(baseFont.pointSizeF());
        heading.setWeight(QFont::Bold);
        heading.setItalic(false);
        return scaled(heading, kFactors[static_cast<int>(kind) - static_cast<int>(FontKind::Heading1)]);
    }
    case FontKind::Bold: {
        QFont bold = baseFont;
        bold.setWeight(QFont::Bold);
        bold.setItalic(false);
        return bold;
    }
    case FontKind::Italic: {
        QFont italic = baseFont;
        italic.setWeight(QFont::Normal);
        italic.setItalic(true);
        return italic;
    }
    }
    return baseFont;
}

QTextBlockFormat MarkupStyler::blockFormat() {
    QTextBlockFormat format;
    // Proportional height is a percentage: 130 means 1.3 times the line's natural height.
    format.setLineHeight(130, QTextBlockFormat::ProportionalHeight);
    format.setProperty(NoteLayout::kParagraphSpacingFactor, 0.4);
    return format;
}

std::vector<MarkupStyler::Attributes> MarkupStyler::attributes(const QString& line) {
    std::vector<Attributes> result(static_cast<std::size_t>(line.size()));
    const qsizetype length = line.size();
    auto fill = [&result](qsizetype from, qsizetype count, auto&& apply) {
        for (qsizetype i = from; i < from + count; ++i)
            apply(result[static_cast<std::size_t>(i)]);
    };

    // Line pass.
    qsizetype start = 0;
    while (start < length && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    qsizetype hashes = 0;
    while (start + hashes < length && line[start + hashes] == u'#')
        ++hashes;
    // All leading hashes are counted first, so "####" fails the range test instead of passing as
    // level 3. For "  ## Plan", start is 2, hashes is 2 and the space is at index 4, which gives
    // Heading2.
    if (hashes >= 1 && hashes <= 3 && start + hashes < length && line[start + hashes] == u' ') {
        const auto kind = static_cast<FontKind>(static_cast<int>(FontKind::Heading1) + static_cast<int>(hashes) - 1);
        fill(0, length, [kind](Attributes& a) { a.font = kind; });
        fill(start, hashes, [](Attributes& a) { a.colour = Colour::Dim; });
    } else if (start + 1 < length && line[start + 1] == u' ' &&
               (line[start] == u'-' || line[start] == u'*' || line[start] == u'\u2022')) {
        result[static_cast<std::size_t>(start)].colour = Colour::Secondary;
    }

    // The shortest possible match of the passes below is a cue such as "[a]", three units long.
    if (length < 3)
        return result;

    // Only the colour changes, so delimiters inside a heading keep the heading font. In "**ab**"
    // the match spans 0 to 6, the end being exclusive: units 0, 1, 4 and 5 are dimmed.
    auto dimDelimiters = [&fill](const QRegularExpressionMatch& match) {
        fill(match.capturedStart(0), 2, [](Attributes& a) { a.colour = Colour::Dim; });
        fill(match.capturedEnd(0) - 2, 2, [](Attributes& a) { a.colour = Colour::Dim; });
    };

    // Bold, highlight and cue passes; each replaces what the earlier ones set.
    if (line.contains(QLatin1String("**"))) {
        for (auto it = boldExpression().globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            fill(match.capturedStart(1), match.capturedLength(1), [](Attributes& a) { a.font = FontKind::Bold; });
            dimDelimiters(match);
        }
    }
    if (line.contains(QLatin1String("=="))) {
        for (auto it = highlightExpression().globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // Only the flag is set, so bold text inside a highlight stays bold.
            fill(match.capturedStart(1), match.capturedLength(1), [](Attributes& a) { a.highlighted = true; });
            dimDelimiters(match);
        }
    }
    if (line.contains(u'[')) {
        for (auto it = cueExpression().globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // The highlight flag is left alone, so a cue inside "==" keeps its background, while
            // one inside "**" turns from bold to italic.
            fill(match.capturedStart(0), match.capturedLength(0), [](Attributes& a) {
                a.font = FontKind::Italic;
                a.colour = Colour::Secondary;
            });
        }
    }
    return result;
}

void MarkupStyler::rebuildFormats() {
    m_formats.assign(kFontKinds * kColours * 2, QTextCharFormat());
    for (int f = 0; f < kFontKinds; ++f) {
        // A look sets the family, size, weight and slant of its font, and leaves the rest
        // (hinting, kerning, spacing...) to the document's font: a format of fewer properties
        // is merged and compared faster, once for every run of text laid out.
        QFont font = MarkupStyler::font(static_cast<FontKind>(f), m_baseFont);
        // Setting a property to the value it already has still marks it as specified, and
        // setFont() below copies specified properties only. Without these seemingly idle calls, an
        // inherited family or weight could be left out of the format.
        font.setFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
        if (font.pixelSize() > 0)
            font.setPixelSize(font.pixelSize());
        else
            font.setPointSizeF(font.pointSizeF());
        font.setWeight(font.weight());
        font.setItalic(font.italic());
        for (int c = 0; c < kColours; ++c) {
            for (int h = 0; h < 2; ++h) {
                const Attributes a{static_cast<FontKind>(f), static_cast<Colour>(c), h == 1};
                QTextCharFormat& format = m_formats[static_cast<std::size_t>(formatIndex(a))];
                format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
                const QColor& colour = a.colour == Colour::Dim         ? m_palette.dim
                                       : a.colour == Colour::Secondary ? m_palette.secondary
                                                                       : m_palette.text;
                format.setForeground(colour);
                if (a.highlighted)
                    format.setBackground(m_palette.highlight);
            }
        }
    }
    // Looks that come out the same (a palette that repeats a colour) share one format. Qt
    // compares the formats of a line character by character, and two formats that are not
    // the same object property by property: that would be done for every character.
    for (std::size_t i = 1; i < m_formats.size(); ++i) {
        // Only earlier slots are searched, so the first of equal formats is the one kept. If dim
        // and secondary are the same colour, slot 4 (Base, Secondary) takes over the format of
        // slot 2 (Base, Dim).
        const auto same =
            std::find(m_formats.begin(), m_formats.begin() + static_cast<std::ptrdiff_t>(i), m_formats[i]);
        if (same != m_formats.begin() + static_cast<std::ptrdiff_t>(i))
            m_formats[i] = *same;
    }
}

void MarkupStyler::highlightBlock(const QString& text) {
    const std::vector<Attributes> attributes = MarkupStyler::attributes(text);
    const auto length = static_cast<int>(attributes.size());
    int runStart = 0;
    // The loop goes one step past the last unit to close the final run; the length test comes
    // first so that this step reads no attribute. "**ab**c" gives runs of 2, 2, 2 and 1 units, and
    // an empty line gives none.
    for (int i = 1; i <= length; ++i) {
        if (i == length ||
            !(attributes[static_cast<std::size_t>(i)] == attributes[static_cast<std::size_t>(runStart)])) {
            setFormat(runStart, i - runStart,
                      m_formats[static_cast<std::size_t>(formatIndex(attributes[static_cast<std::size_t>(runStart)]))]);
            runStart = i;
        }
    }
}

}  // namespace mosk
