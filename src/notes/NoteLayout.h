#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

#include <vector>

namespace mosk {

// The note editor's text layout: plain lines, each one text block, wrapped at `textWidth`,
// with the block format's proportional line height and a paragraph spacing below each line of
// `kParagraphSpacingFactor` (a block format property) times the base font's pixel size.
//
// Unlike Qt's stock document layout, which walks every block of the document after each edit,
// this one lays out only the blocks an edit touches and keeps each block's height, so an edit
// costs the same in a short note and in a long one. Block tops are summed lazily, up to the
// block asked for. Positions are in document coordinates: x from 0, y from the first line.
//
// Owned by its document (set with QTextDocument::setDocumentLayout). Main thread only.
class NoteLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT

public:
    // The block format property holding the paragraph spacing as a multiple of the base
    // font's pixel size (font-independent, so a font change never edits the block formats).
    static constexpr int kParagraphSpacingFactor = QTextFormat::UserProperty + 1;

    explicit NoteLayout(QTextDocument* document);

    qreal textWidth() const { return m_width; }
    // Lays every block out again at the new width.
    void setTextWidth(qreal width);
    // Lays every block out again (after a change of the document's font).
    void relayoutAll();

    // The block whose lines cover `y` (the last one below the end), or an invalid block.
    QTextBlock blockAt(qreal y) const;
    qreal blockTop(const QTextBlock& block) const;
    qreal blockHeight(const QTextBlock& block) const;
    qreal height() const;

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {m_width, height()}; }
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Lays `block` out and returns its height with its paragraph spacing.
    qreal layOut(const QTextBlock& block) const;
    void ensureTops(int blockNumber) const;
    qreal baseLineHeight() const;

    qreal m_width = 400;
    // Per block, in block order: its height with spacing, and its top (valid up to m_validTops).
    mutable std::vector<qreal> m_heights;
    mutable std::vector<qreal> m_tops;
    mutable int m_validTops = 0;
};

}  // namespace mosk
