#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTimer>

#include <chrono>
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
// A new width lays out the blocks in view (`setView`) at once and the others in pieces of at
// most kSlice, one piece a turn of the event loop, from the view outwards: first the blocks
// below it, then those above it, nearest first. Until a block's turn comes it keeps its lines
// and height at the old width. When a piece changes the height of blocks above the view,
// `shifted` says by how much the view's text moved down, for the view to scroll by as much and
// keep showing the same text. Blocks that scroll into view, and blocks an edit touches, are laid
// out at the new width at once.
//
// Owned by its document (set with QTextDocument::setDocumentLayout). Main thread only.
class BlockColumnLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT

public:
    // How much of a turn of the event loop laying out after a width change may take.
    static constexpr std::chrono::milliseconds kSlice{20};

    qreal textWidth() const { return m_width; }
    // Lays every block out again at the new width: the ones in view now, the rest in pieces.
    void setTextWidth(qreal width);
    // Lays every block out again at once (after a change that no edit reports, such as the font).
    void relayoutAll();
    // The part of the text in view, from `top` (document coordinates) `height` down; blocks
    // there that still wait for the new width are laid out now.
    void setView(qreal top, qreal height);
    // Lays `block` out at the current width now if it still waits for it, as a piece would
    // (`shifted` when it lies above the view), and the waiting blocks around it for `above`
    // and `below` of text: before asking where its lines are, and before a scroll to it, so
    // that the blocks then in view hold still.
    void layOutNow(const QTextBlock& block, qreal above = 0, qreal below = 0);
    // Whether blocks still wait to be laid out at the current width.
    bool isPending() const { return m_pending > 0; }
    // The time a piece may take (kSlice unless a test says otherwise); a piece lays out one
    // block at least.
    void setSlice(std::chrono::nanoseconds slice) { m_slice = slice; }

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

signals:
    // Blocks above the view were laid out at the new width and the view's text moved down by
    // `dy` (up when negative). It comes before the documentSizeChanged of the same piece, so
    // that a view kept within the text's height is moved once, with its text.
    void shifted(qreal dy);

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
        bool stale = false;  // laid out at an earlier width
        bool operator==(const Room&) const = default;
    };

    void ensureTops(int blockNumber) const;
    qreal topOf(int blockNumber) const;
    // Lays out block `number` at the current width if it waits for it.
    void layOutStale(int number);
    // Lays out waiting blocks from the view outwards for `budget`, the ones in view whatever
    // it takes; comes back on the next turn while some wait.
    void layOutPending(std::chrono::nanoseconds budget);
    void layOutView();
    // Says what laying out blocks from `changedFrom` on changed: how far the text in view
    // moved (its first block, `anchor`, was at `anchorTop`), the new size (was `before`), and
    // what to paint again.
    void announce(int changedFrom, const QSizeF& before, int anchor, qreal anchorTop);

    qreal m_width = 400;
    std::vector<Room> m_rooms;  // per block, in block order
    qreal m_viewTop = 0;
    qreal m_viewHeight = 0;
    // Blocks that wait for the current width, and where the next piece looks for them: the
    // next block below the view's first, and the next above it.
    std::size_t m_pending = 0;
    int m_nextBelow = 0;
    int m_nextAbove = -1;
    QTimer m_pendingTimer;
    std::chrono::nanoseconds m_slice = kSlice;
    // Per block, its top; valid below m_validTops.
    mutable std::vector<qreal> m_tops;
    mutable int m_validTops = 0;
};

}  // namespace mosk
