#pragma once

#include <QColor>
#include <QFont>
#include <QSyntaxHighlighter>
#include <QTextBlockFormat>

#include <cstdint>
#include <vector>

class QTextDocument;

namespace mosk {

// The note editor's live markup look. Installed on the editor's text document, it styles one
// line (one text block) at a time: Qt restyles only the blocks an edit touches, because every
// rule is local to its line and the styler keeps no state between lines. Only attributes
// change, never a character, so the caret, the selection and the undo history are untouched.
//
// Rules, per line, applied in this order; a later pass replaces an attribute (font, text
// colour, background) that an earlier pass set on the same characters, it does not merge:
//   heading  after leading spaces and tabs, 1 to 3 "#" and one space: the whole line in the
//            system font, bold, at 1.3 / 1.15 / 1.05 times the base size; the hashes dimmed
//   bullet   after leading spaces and tabs, "- ", "* " or "• ": the marker in the secondary colour
//   bold     \*\*(?=\S)(.+?)\*\*   the inner text in the base font, bold; delimiters dimmed
//   highlight ==(?=\S)(.+?)==      the inner text on translucent yellow; delimiters dimmed
//   cue      \[([^\[\]\n]+)\]      the whole match, brackets included, italic in the secondary colour
//
// The base font is the editor's font, which the document has as its default font too: the
// styled characters carry their font's family, size, weight and slant, and take its other
// properties from the document's; `setBaseFont` and `setPalette` restyle everything. Every
// line carries `blockFormat()`: line height 1.3 and paragraph spacing 0.4 × the base size,
// stored relative to the font so that a font change never edits the block formats (which
// would add steps to the undo history). Main thread only.
class MarkupStyler : public QSyntaxHighlighter {
    Q_OBJECT

public:
    // The colours the styler draws with; the editor fills them from the theme and sets them
    // again when the appearance changes.
    struct Palette {
        QColor text;       // every character first
        QColor dim;        // heading marks, bold and highlight delimiters
        QColor secondary;  // bullet markers, cues
        QColor highlight;  // background of highlighted text
        bool operator==(const Palette&) const = default;
    };

    // One attribute value per character of a line, as the passes leave it.
    enum class FontKind : std::uint8_t { Base, Heading1, Heading2, Heading3, Bold, Italic };
    enum class Colour : std::uint8_t { Text, Dim, Secondary };
    struct Attributes {
        FontKind font = FontKind::Base;
        Colour colour = Colour::Text;
        bool highlighted = false;
        bool operator==(const Attributes&) const = default;
    };

    // Installs itself on `document` (which may be null; then `setDocument` later).
    MarkupStyler(QTextDocument* document, const QFont& baseFont, const Palette& palette);

    const QFont& baseFont() const { return m_baseFont; }
    // Restyles the whole document when the font differs.
    void setBaseFont(const QFont& font);
    const Palette& palette() const { return m_palette; }
    // Restyles the whole document when the palette differs.
    void setPalette(const Palette& palette);

    // The attributes of each UTF-16 unit of `line` (one line, no line break). Pure.
    static std::vector<Attributes> attributes(const QString& line);
    // The block format every line carries (see NoteLayout for the spacing property).
    static QTextBlockFormat blockFormat();
    // The font of `kind` for `baseFont`; headings use the system font whatever the base family.
    static QFont font(FontKind kind, const QFont& baseFont);

protected:
    void highlightBlock(const QString& text) override;

private:
    void rebuildFormats();

    QFont m_baseFont;
    Palette m_palette;
    // The character format of each (font, colour, highlighted) combination.
    std::vector<QTextCharFormat> m_formats;
};

}  // namespace mosk
