#pragma once

#include "MoskCore/RenderedScript.h"

#include <QColor>
#include <QString>

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

class QTextCursor;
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

// The same document built a few lines at a time: the constructor empties the document, each
// buildSome() appends lines until its time is up, and the finished document equals what
// ScriptDocument::build makes. The document and the script must outlive the builder and stay
// unchanged by anything else while it works.
class ScriptDocumentBuilder {
public:
    ScriptDocumentBuilder(QTextDocument& document, const RenderedScript& script, const ScriptPalette& palette);

    // Appends lines (at least one) until `budget` is spent; true once every line is in.
    bool buildSome(std::chrono::nanoseconds budget);
    bool isDone() const { return m_paragraph >= m_script.paragraphs.size(); }
    // The part of the script's text in the document, 0 to 1.
    double progress() const;

private:
    void appendLine(QTextCursor& cursor);

    QTextDocument& m_document;
    const RenderedScript& m_script;
    ScriptPalette m_palette;
    std::size_t m_paragraph = 0;
    std::size_t m_styleIndex = 0;
};

// The spoken-word marking of one document: the text before an end is dimmed, the word to say
// next is in the accent colour and underlined. Each change edits only the characters whose
// look differs from the previous marking (moving on by one word touches that word alone), and
// un-marked text gets back the colour the script gave it. Colours only: the layout stays.
class SpokenMarking {
public:
    // Forgets the previous marking (after the document was rebuilt). `script` must outlive
    // the marking's use of it (until the next reset).
    void reset(const RenderedScript& script, const ScriptPalette& palette);
    void set(QTextDocument& document, std::size_t spokenEnd, std::optional<Utf16Range> current);

private:
    void restore(QTextDocument& document, Utf16Range range) const;

    const std::vector<RenderedScript::StyleRun>* m_styles = nullptr;  // the script's own look, to restore
    ScriptPalette m_palette;
    std::size_t m_spokenEnd = 0;
    std::optional<Utf16Range> m_current;
};

}  // namespace mosk
