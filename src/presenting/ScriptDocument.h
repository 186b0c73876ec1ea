#pragma once

#include "MoskCore/RenderedScript.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

class QTextDocument;

namespace mosk {

// The colours and font family a rendered script is shown in.
struct ScriptPalette {
    QColor label;
    QColor secondaryLabel;
    QColor tertiaryLabel;
    QColor accent;
    QColor highlight;    // the background of highlighted text (the renderer's pale yellow)
    QString fontFamily;  // empty: the application's font
};

// Builds the prompter's document from a rendered script: one block per line with its line
// height, spacing and hanging indent, character formats for the style runs (weights, italic,
// letter spacing for kerning, highlight backgrounds). Character positions of the document
// equal the script's UTF-16 indexes. The document is left without undo history.
class ScriptDocument {
public:
    ScriptDocument() = delete;

    static void build(QTextDocument& document, const RenderedScript& script, const ScriptPalette& palette);
};

// The spoken-word marking of one document: the text before an end is dimmed, the word to say
// next is in the accent colour and underlined. Each change edits only the characters whose
// look differs from the previous marking (moving on by one word touches that word alone), and
// un-marked text gets back the colour the script gave it. Colours only: the layout stays.
class SpokenMarking {
public:
    // Forgets the previous marking (after the document was rebuilt).
    void reset(const RenderedScript& script, const ScriptPalette& palette);
    void set(QTextDocument& document, std::size_t spokenEnd, std::optional<Utf16Range> current);

private:
    void restore(QTextDocument& document, Utf16Range range) const;

    std::vector<RenderedScript::StyleRun> m_styles;  // the script's own look, to restore
    ScriptPalette m_palette;
    std::size_t m_spokenEnd = 0;
    std::optional<Utf16Range> m_current;
};

}  // namespace mosk
