#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

#include <vector>

namespace mosk {

// A text layout of one column of blocks, each laid out on its own by the subclass at
// `textWidth`, one below the other with a gap between them that the subclass gives.
//
// Unlike Qt's stock document layout, which goes over every block after each change, this one
// lays out only the blocks a change touches and keeps each block's height; the tops are summed
// lazily, up to the block asked for, and stay valid while no height changes. So an edit, or a
// new colour for a word, costs the same in a long text as in a short one, and text appended at
// the end costs what it adds. Positions are in document coordinates: x from 0, y from the first
// line; the blocks' own QTextLayout positions stay at 0, 0.
//
// Owned by its document (set with QTextDocument::setDocumentLayout). Main thread only.
class BlockColumnLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT

public:
    qreal textWidth() const { return m_width; }
    // Lays every block out again at the new width.
    void setTextWidth(qreal width);
    // Lays every block out again (after a change that no edit reports, such as the font).
    void relayoutAll();

    // The block whose room covers `y` (the first one above the start, the last one below the
    // end), or an invalid block when the document is empty.
    QTextBlock blockAt(qreal y) const;
    qreal blockTop(const QTextBlock& block) const;
    qreal blockHeight(const QTextBlock& block) const;
    qreal height() const;

    void draw(QPainter* painter, const PaintContext& context) override;
    // The position nearest to `point` on the line of the block at its height.
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {m_width, height()}; }
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    explicit BlockColumnLayout(QTextDocument* document);

    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    // Lays `block` out at textWidth() (its lines from y 0 down); its height, up to where the
    // gap to the next block starts.
    virtual qreal layOut(const QTextBlock& block) const = 0;
    // The room between the block above `block` and `block`; none by default.
    virtual qreal gapAbove(const QTextBlock& /*block*/) const { return 0; }

private:
    struct Room {
        qreal gap = 0;
        qreal height = 0;
        bool operator==(const Room&) const = default;
    };

    void ensureTops(int blockNumber) const;

    qreal m_width = 400;
    std::vector<Room> m_rooms;  // per block, in block order
    // Per block, its top; valid below m_validTops.
    mutable std::vector<qreal> m_tops;
    mutable int m_validTops = 0;
};

}  // namespace mosk
