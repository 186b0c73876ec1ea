/*
 * Turns a rendered script into formatted text in a QTextDocument, and later recolours that text as
 * it is spoken. The builder walks the paragraphs and the style runs side by side, both forward
 * only, so it can stop after a group of lines and resume in a later call. SpokenMarking then
 * merges colours over the finished formats and takes them back by reading the same style runs.
 * Both rely on script offsets being document positions: each "\n" becomes one block separator, and
 * the runs have to cover all the text of the lines, since text outside them is not inserted.
 */
#include "ScriptDocument.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace mosk {

namespace {

QFont::Weight weight(RenderedScript::Weight weight) {
    switch (weight) {
    case RenderedScript::Weight::Regular:
        return QFont::Normal;
    case RenderedScript::Weight::Medium:
        return QFont::Medium;
    case RenderedScript::Weight::Semibold:
        return QFont::DemiBold;
    case RenderedScript::Weight::Bold:
        return QFont::Bold;
    }
    // Reached only by a value outside the enum.
    return QFont::Normal;
}

QColor color(RenderedScript::Color role, const ScriptPalette& palette) {
    switch (role) {
    case RenderedScript::Color::Label:
        return palette.label;
    case RenderedScript::Color::SecondaryLabel:
        return palette.secondaryLabel;
    case RenderedScript::Color::TertiaryLabel:
        return palette.tertiaryLabel;
    }
    return palette.label;
}

// Sizes are in points as the views use them: logical pixels (font.pixelSize in QML), not
// typographic points, which Qt scales by the screen's logical DPI.
double typographicPoints(double size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    // At 96 dpi a size of 40 becomes 30 points, which Qt turns back into 40 pixels. Without a
    // screen, or with a dpi of 0, 96 is assumed.
    return size * 72.0 / (dpi > 0 ? dpi : 96.0);
}

QTextCharFormat charFormat(const RenderedScript::StyleRun& run, const ScriptPalette& palette) {
    QFont font = palette.fontFamily.isEmpty() ? QGuiApplication::font() : QFont(palette.fontFamily);
    font.setPointSizeF(typographicPoints(run.font.size));
    font.setWeight(weight(run.font.weight));
    font.setItalic(run.font.italic);
    if (run.kern != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, run.kern);
    }
    QTextCharFormat format;
    // Sets all font properties explicitly, so none is left to the document's default font.
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    if (run.color) {
        format.setForeground(color(*run.color, palette));
    } else {
        // Runs without a colour get the label colour written out, so they don't fall back on the
        // colour of the view that draws them.
        format.setForeground(palette.label);
    }
    if (run.highlight) {
        format.setBackground(palette.highlight);
    }
    return format;
}

QTextBlockFormat blockFormat(const std::optional<RenderedScript::ParagraphStyle>& style) {
    QTextBlockFormat format;
    if (!style) {
        return format;
    }
    format.setLineHeight(style->lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    format.setTopMargin(style->spacingBefore);
    format.setBottomMargin(style->spacingAfter);
    if (style->headIndent > 0) {
        // The first line starts at the margin's left; wrapped lines start headIndent in.
        format.setLeftMargin(style->headIndent);
        format.setTextIndent(-style->headIndent);
    }
    if (style->centred) {
        format.setAlignment(Qt::AlignHCenter);
    }
    return format;
}

QString slice(const std::u16string& text, Utf16Range range) {
    // Copies the characters, so the result doesn't depend on `text` living on. The range is not
    // checked and has to lie inside the text.
    return QString(reinterpret_cast<const QChar*>(text.data() + range.location), static_cast<qsizetype>(range.length));
}

// The style runs that overlap `range`, as an index span.
std::pair<std::size_t, std::size_t> runsOverlapping(const std::vector<RenderedScript::StyleRun>& styles,
                                                    Utf16Range range) {
    // Needs runs in text order that don't overlap. Ends are exclusive: for runs 0-5, 5-12 and
    // 12-20 and the range 5-13, the first run is skipped because it ends at 5, and the result is
    // the span from 1 to 3.
    const auto first = std::upper_bound(
        styles.begin(), styles.end(), range.location,
        [](std::size_t location, const RenderedScript::StyleRun& run) { return location < run.range.end(); });
    auto last = first;
    while (last != styles.end() && last->range.location < range.end()) {
        ++last;
    }
    return {static_cast<std::size_t>(first - styles.begin()), static_cast<std::size_t>(last - styles.begin())};
}

void mergeFormat(QTextDocument& document, Utf16Range range, const QTextCharFormat& format) {
    if (range.empty()) {
        return;
    }
    QTextCursor cursor(&document);
    cursor.setPosition(static_cast<int>(range.location));
    cursor.setPosition(static_cast<int>(range.end()), QTextCursor::KeepAnchor);
    // Merging changes just the properties set in `format`; font, size and highlight stay as they
    // were built.
    cursor.mergeCharFormat(format);
}

}  // namespace

void ScriptDocument::build(QTextDocument& document, const RenderedScript& script, const ScriptPalette& palette) {
    ScriptDocumentBuilder builder(document, script, palette);
    // The elapsed time can't reach this budget, so the first call puts everything in.
    while (!builder.buildSome(std::chrono::nanoseconds::max())) {
    }
}

ScriptDocumentBuilder::ScriptDocumentBuilder(QTextDocument& document, const RenderedScript& script,
                                             const ScriptPalette& palette)
    : m_document(document), m_script(script), m_palette(palette) {
    document.setUndoRedoEnabled(false);
    // Leaves one empty block, which `appendLine()` uses for the first line. The document is held
    // by reference and has to outlive the builder.
    document.clear();
}

double ScriptDocumentBuilder::progress() const {
    // Checked first because no next paragraph exists once all are in, and an empty text would mean
    // dividing by 0.
    if (isDone() || m_script.text.empty()) {
        return 1;
    }
    // The share of the text before the next line: if that starts at 8000 of 20000 characters, 0.4.
    return static_cast<double>(m_script.paragraphs[m_paragraph].range.location) /
           static_cast<double>(m_script.text.size());
}

bool ScriptDocumentBuilder::buildSome(std::chrono::nanoseconds budget) {
    const auto start = std::chrono::steady_clock::now();
    // Lines go in by groups of about this many characters, each one edit of the document
    // (which the document's layout and its views take in at its end), until the time is up.
    constexpr std::size_t kGroupCharacters = 8000;
    QTextCursor cursor(&m_document);
    // Each call makes a new cursor, so it has to go to the end to continue where the last call
    // stopped.
    cursor.movePosition(QTextCursor::End);
    while (!isDone()) {
        cursor.beginEditBlock();
        const std::size_t groupEnd = m_script.paragraphs[m_paragraph].range.location + kGroupCharacters;
        // Lines are not split: one that starts before the limit goes in whole, however long. The
        // first line of a group always starts before it, so each group moves on.
        while (!isDone() && m_script.paragraphs[m_paragraph].range.location < groupEnd) {
            appendLine(cursor);
        }
        cursor.endEditBlock();
        // The time is looked at between groups, after the edit block is closed. Even a budget of 0
        // therefore puts one group in, and repeated calls come to an end.
        if (std::chrono::steady_clock::now() - start >= budget) {
            break;
        }
    }
    return isDone();
}

void ScriptDocumentBuilder::appendLine(QTextCursor& cursor) {
    const RenderedScript& script = m_script;
    const std::size_t i = m_paragraph++;
    const RenderedScript::Paragraph& paragraph = script.paragraphs[i];
    const Utf16Range line = paragraph.range;
    // The character format of the line's end (its "\n", or the last run) gives an empty
    // line its height.
    const std::size_t endIndex = std::min(line.end(), script.text.empty() ? 0 : script.text.size() - 1);
    // The runs are in text order: the one holding the line's end is found by bisection,
    // so building costs the same per line in a long note as in a short one.
    QTextCharFormat endFormat;
    // In "Hi\n\nYo" the empty second line looks up index 3, its own "\n"; the last line ends at 6,
    // past the text, and is cut back to 5, the "o".
    const auto holding = std::upper_bound(
        script.styles.begin(), script.styles.end(), endIndex,
        [](std::size_t index, const RenderedScript::StyleRun& run) { return index < run.range.end(); });
    // If no run covers that index, the bisection still finds the next one, which must not lend its
    // format.
    if (holding != script.styles.end() && endIndex >= holding->range.location) {
        endFormat = charFormat(*holding, m_palette);
    }
    // A cleared document already has its first block. Inserting another would leave an empty line
    // on top and move all positions by one.
    if (i == 0) {
        cursor.setBlockFormat(blockFormat(paragraph.style));
        cursor.setBlockCharFormat(endFormat);
    } else {
        cursor.insertBlock(blockFormat(paragraph.style), endFormat);
    }
    while (m_styleIndex < script.styles.size() && script.styles[m_styleIndex].range.location < line.end()) {
        const auto& run = script.styles[m_styleIndex];
        const std::size_t from = std::max(run.range.location, line.location);
        const std::size_t to = std::min(run.range.end(), line.end());
        if (to > from) {
            cursor.insertText(slice(script.text, {from, to - from}), charFormat(run, m_palette));
        }
        if (run.range.end() > line.end()) {
            break;  // the run goes on past this line's end (its "\n")
        }
        ++m_styleIndex;
    }
}

void SpokenMarking::reset(const RenderedScript& script, const ScriptPalette& palette) {
    // Keeps a pointer, not a copy: the script has to stay alive and in place until the next reset.
    // The document isn't touched, so it should hold freshly built, unmarked text.
    m_styles = &script.styles;
    m_palette = palette;
    m_spokenEnd = 0;
    m_current.reset();
}

void SpokenMarking::restore(QTextDocument& document, Utf16Range range) const {
    if (range.empty() || m_styles == nullptr) {
        return;
    }
    const auto [first, last] = runsOverlapping(*m_styles, range);
    for (std::size_t i = first; i < last; ++i) {
        const auto& run = (*m_styles)[i];
        const std::size_t start = std::max(run.range.location, range.location);
        const std::size_t end = std::min(run.range.end(), range.end());
        QTextCharFormat format;
        // Picks the colour as `charFormat()` does, so with the builder's palette the text looks as
        // built.
        format.setForeground(run.color ? color(*run.color, m_palette) : m_palette.label);
        format.setFontUnderline(false);
        mergeFormat(document, {start, end - start}, format);
    }
}

void SpokenMarking::set(QTextDocument& document, std::size_t spokenEnd, std::optional<Utf16Range> current) {
    // Leaves out the closing separator. While a long script is still going in, positions may lie
    // past the text so far: the spoken end is cut to it, a current word reaching beyond it is
    // dropped.
    const auto length = static_cast<std::size_t>(std::max(document.characterCount() - 1, 0));
    spokenEnd = std::min(spokenEnd, length);
    if (current && current->end() > length) {
        current.reset();
    }
    // Nothing changed, so the document isn't edited and nothing is laid out or drawn for it.
    if (spokenEnd == m_spokenEnd && current == m_current) {
        return;
    }
    if (m_current && m_current != current) {
        restore(document, *m_current);
        // Say 15 was and stays the spoken end while the current word goes from 10-15 to 16-20.
        // Restoring gave 10-15 its full colour, and with the end unchanged no later step would dim
        // it again.
        if (m_current->location < spokenEnd) {
            // Still dimmed below: the span update below leaves it alone.
            QTextCharFormat dim;
            dim.setForeground(m_palette.tertiaryLabel);
            const std::size_t end = std::min(m_current->end(), spokenEnd);
            mergeFormat(document, {m_current->location, end - m_current->location}, dim);
        }
    }
    // Just the difference is edited, so the cost doesn't grow with the text: from 20 to 30 dims
    // 20-30, from 30 back to 12 restores 12-30.
    if (spokenEnd > m_spokenEnd) {
        QTextCharFormat dim;
        dim.setForeground(m_palette.tertiaryLabel);
        dim.setFontUnderline(false);
        mergeFormat(document, {m_spokenEnd, spokenEnd - m_spokenEnd}, dim);
    } else if (spokenEnd < m_spokenEnd) {
        restore(document, {spokenEnd, m_spokenEnd - spokenEnd});
    }
    // A new current word is marked after the dimming, so its accent wins where both cover it.
    if (current && current != m_current) {
        QTextCharFormat mark;
        mark.setForeground(m_palette.accent);
        mark.setFontUnderline(true);
        mergeFormat(document, *current, mark);
    }
    m_spokenEnd = spokenEnd;
    m_current = current;
}

}  // namespace mosk
