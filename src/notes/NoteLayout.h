#pragma once

#include "BlockColumnLayout.h"

namespace mosk {

// The note editor's text layout (see BlockColumnLayout): plain lines, each one text block,
// wrapped at `textWidth`, with the block format's proportional line height and a paragraph
// spacing below each line of `kParagraphSpacingFactor` (a block format property) times the
// base font's pixel size.
class NoteLayout : public BlockColumnLayout {
    Q_OBJECT

public:
    // The block format property holding the paragraph spacing as a multiple of the base
    // font's pixel size (font-independent, so a font change never edits the block formats).
    static constexpr int kParagraphSpacingFactor = QTextFormat::UserProperty + 1;

    explicit NoteLayout(QTextDocument* document);

protected:
    // Its lines and the paragraph spacing below them.
    qreal layOut(const QTextBlock& block) const override;

private:
    qreal baseLineHeight() const;
};

}  // namespace mosk
