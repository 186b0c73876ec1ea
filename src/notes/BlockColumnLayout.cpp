/*
 * Keeps one Room per block and derives the block tops from them as a running sum, extended only as
 * far as a caller asks. Edits arrive in documentChanged, which swaps the rooms of the touched
 * blocks; a new width marks all rooms stale, and layOutPending works them off over several timer
 * turns. Two rules hold it together: code that changes a gap or height lowers m_validTops to the
 * first block affected, and m_pending counts the stale rooms. Painting and hit testing find their
 * blocks through blockAt and blockTop.
 */
#include "BlockColumnLayout.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace mosk {

BlockColumnLayout::BlockColumnLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
    m_pendingTimer.setSingleShot(true);
    // With no delay the timeout comes on a later turn of the event loop, so input and painting get
    // a chance between pieces.
    m_pendingTimer.setInterval(0);
    connect(&m_pendingTimer, &QTimer::timeout, this, [this] { layOutPending(m_slice); });
}

void BlockColumnLayout::setTextWidth(qreal width) {
    if (width == m_width) {
        return;
    }
    m_width = width;
    // With no rooms yet there is nothing to keep showing at the old width.
    if (m_rooms.empty()) {
        relayoutAll();
        return;
    }
    // Rooms still stale from an earlier width are simply marked again, so the full count below is
    // exact. Gaps and heights stay, which keeps the tops usable meanwhile.
    for (Room& room : m_rooms) {
        room.stale = true;
    }
    m_pending = m_rooms.size();
    // Found with the old heights, so it is the block the view showed before the change. With block
    // 40 of 100 first in view, the pieces go through 40 to 99, then 39 down to 0.
    const QTextBlock first = blockAt(m_viewTop);
    m_nextBelow = first.isValid() ? first.blockNumber() : 0;
    m_nextAbove = m_nextBelow - 1;
    // The first piece runs right here, so the blocks in view are done on return.
    layOutPending(m_slice);
}

void BlockColumnLayout::setView(qreal top, qreal height) {
    const bool moved = top != m_viewTop;
    m_viewTop = top;
    m_viewHeight = height;
    if (m_pending > 0) {
        // Done before the search below is restarted, because new heights can change which block
        // lies at the view's top.
        layOutView();
        if (moved) {
            // The next pieces go out from where the view is now.
            const QTextBlock first = blockAt(m_viewTop);
            m_nextBelow = first.isValid() ? first.blockNumber() : 0;
            m_nextAbove = m_nextBelow - 1;
        }
    }
}

qreal BlockColumnLayout::topOf(int number) const {
    // The number must be that of an existing room: ensureTops clamps it, the index below does not.
    ensureTops(number);
    return m_tops[static_cast<std::size_t>(number)];
}

void BlockColumnLayout::layOutStale(int number) {
    Room& room = m_rooms[static_cast<std::size_t>(number)];
    if (!room.stale) {
        return;
    }
    const QTextBlock block = document()->findBlockByNumber(number);
    room = {gapAbove(block), layOut(block), false};
    --m_pending;
    // The block's own top goes too, not just those below it, since its gap is part of that top.
    m_validTops = std::min(m_validTops, number);
}

void BlockColumnLayout::layOutView() {
    const QSizeF before = documentSize();
    int changedFrom = -1;
    const qreal bottom = m_viewTop + m_viewHeight;
    for (QTextBlock block = blockAt(m_viewTop); block.isValid(); block = block.next()) {
        const int number = block.blockNumber();
        // Asked anew for each block, as laying out the one before may have moved it. When blocks
        // shrink, more of them come into view and are laid out as well.
        if (topOf(number) > bottom) {
            break;
        }
        if (m_rooms[static_cast<std::size_t>(number)].stale) {
            layOutStale(number);
            // Numbers only rise here, so the first one laid out is the topmost change.
            changedFrom = changedFrom < 0 ? number : changedFrom;
        }
    }
    if (changedFrom < 0) {
        return;
    }
    // Blocks above the view's first one keep their heights here, so no shift is announced.
    if (documentSize() != before) {
        emit documentSizeChanged(documentSize());
    }
    // The rectangle reaches far past the text, so everything from the first changed block down is
    // painted again.
    emit update(QRectF(0, topOf(changedFrom), 1e9, 1e9));
}

void BlockColumnLayout::layOutPending(std::chrono::nanoseconds budget) {
    m_pendingTimer.stop();
    // The timer can still fire after layOutNow, layOutView or an edit has dealt with the last
    // waiting block.
    if (m_pending == 0) {
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const QSizeF before = documentSize();
    const int count = static_cast<int>(m_rooms.size());
    // The anchor's top is taken before anything is laid out; announce compares it with the new one
    // to find the shift.
    const QTextBlock anchorBlock = blockAt(m_viewTop);
    const int anchor = anchorBlock.isValid() ? anchorBlock.blockNumber() : 0;
    const qreal anchorTop = topOf(anchor);
    const qreal bottom = m_viewTop + m_viewHeight;
    int changedFrom = count;
    bool any = false;  // every piece lays out one block at least
    while (m_pending > 0) {
        const bool spent = any && clock.nsecsElapsed() >= budget.count();
        if (m_nextBelow < count) {
            // The blocks in view go in whatever the budget.
            if (spent && topOf(m_nextBelow) > bottom) {
                break;
            }
            // Blocks already laid out by setView, layOutNow or an edit are passed over and do not
            // count as the piece's one block.
            if (m_rooms[static_cast<std::size_t>(m_nextBelow)].stale) {
                layOutStale(m_nextBelow);
                changedFrom = std::min(changedFrom, m_nextBelow);
                any = true;
            }
            ++m_nextBelow;
        } else if (m_nextAbove >= 0) {
            if (spent) {
                break;
            }
            if (m_rooms[static_cast<std::size_t>(m_nextAbove)].stale) {
                layOutStale(m_nextAbove);
                changedFrom = std::min(changedFrom, m_nextAbove);
                any = true;
            }
            --m_nextAbove;
        } else {
            // Edits moved waiting blocks past where the pieces looked: look again from the top.
            m_pending = static_cast<std::size_t>(
                std::count_if(m_rooms.begin(), m_rooms.end(), [](const Room& room) { return room.stale; }));
            // m_nextAbove is below 0 here, so the new pass runs from 0 through the last block and
            // meets every stale room; if the recount gave 0, the loop ends at once.
            m_nextBelow = 0;
        }
    }
    if (changedFrom < count) {
        announce(changedFrom, before, anchor, anchorTop);
    }
    if (m_pending > 0) {
        m_pendingTimer.start();
    }
}

void BlockColumnLayout::announce(int changedFrom, const QSizeF& before, int anchor, qreal anchorTop) {
    // The shift first: a view that keeps its place within the text's height when the size
    // changes must find its place already moved, or it would move it twice.
    if (changedFrom < anchor) {
        const qreal moved = topOf(anchor) - anchorTop;
        if (moved != 0) {
            emit shifted(moved);
        }
    }
    if (documentSize() != before) {
        emit documentSizeChanged(documentSize());
    }
    emit update(QRectF(0, topOf(changedFrom), 1e9, 1e9));
}

void BlockColumnLayout::layOutNow(const QTextBlock& block, qreal above, qreal below) {
    const int count = static_cast<int>(m_rooms.size());
    const int number = block.blockNumber();
    // Also turns away an invalid block, whose number is -1, and one that has no room yet.
    if (m_pending == 0 || number < 0 || number >= count) {
        return;
    }
    const QSizeF before = documentSize();
    const QTextBlock anchorBlock = blockAt(m_viewTop);
    const int anchor = anchorBlock.isValid() ? anchorBlock.blockNumber() : 0;
    const qreal anchorTop = topOf(anchor);
    int changedFrom = count;
    // Its room (and the gap above it) once laid out.
    const auto take = [&](int n) {
        if (m_rooms[static_cast<std::size_t>(n)].stale) {
            layOutStale(n);
            changedFrom = std::min(changedFrom, n);
        }
        const Room& room = m_rooms[static_cast<std::size_t>(n)];
        return room.gap + room.height;
    };
    take(number);
    qreal room = 0;
    // Rooms count whether or not they were stale. With `above` at 100 and rooms of 40 each, three
    // blocks are taken (40, 80, 120); with the default 0, none. The block itself is not counted.
    for (int n = number - 1; n >= 0 && room < above; --n) {
        room += take(n);
    }
    room = 0;
    for (int n = number + 1; n < count && room < below; ++n) {
        room += take(n);
    }
    if (changedFrom < count) {
        announce(changedFrom, before, anchor, anchorTop);
    }
}

void BlockColumnLayout::relayoutAll() {
    // Read before the rooms are cleared, since the size comes from them.
    const QSizeF before = documentSize();
    m_pendingTimer.stop();
    m_pending = 0;
    m_rooms.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // `stale` is left at its default, false: each block is now at the current width, so no
        // piece is due.
        m_rooms.push_back({gapAbove(block), layOut(block)});
    }
    m_tops.assign(m_rooms.size(), 0);
    m_validTops = 0;
    emit update(QRectF(0, 0, 1e9, 1e9));
    if (documentSize() != before) {
        emit documentSizeChanged(documentSize());
    }
}

void BlockColumnLayout::documentChanged(int from, int /*charsRemoved*/, int charsAdded) {
    QTextDocument* doc = document();
    const int newCount = doc->blockCount();
    const int oldCount = static_cast<int>(m_rooms.size());
    const QTextBlock first = doc->findBlock(from);
    QTextBlock last = doc->findBlock(from + charsAdded);
    // The change can reach past the last position of the text, where no block is found.
    if (!last.isValid()) {
        last = doc->lastBlock();
    }
    if (!first.isValid() || oldCount == 0) {
        relayoutAll();
        return;
    }
    const int firstNumber = first.blockNumber();
    const int lastNumber = last.blockNumber();
    // Counting from the end pairs old and new blocks. Splitting block 3 of 10 gives 11 blocks with
    // 3 and 4 changed: 6 lie below, so oldLast is 10 - 1 - 6 = 3, and one old room gives way to
    // two.
    const int after = newCount - 1 - lastNumber;  // unchanged blocks below, in both
    const int oldLast = oldCount - 1 - after;
    // oldLast equal to firstNumber - 1 is allowed: no old room is replaced and the new ones are
    // only inserted. Anything lower means the counts do not fit together, so all is built again.
    if (oldLast < firstNumber - 1 || after < 0) {
        relayoutAll();
        return;
    }
    // The document has already changed, but m_rooms still describes the old text, so this is the
    // old size.
    const QSizeF before = documentSize();
    std::vector<Room> rooms;
    rooms.reserve(static_cast<std::size_t>(lastNumber - firstNumber + 2));
    QTextBlock block = first;
    for (; block.isValid() && block.blockNumber() <= lastNumber; block = block.next()) {
        rooms.push_back({gapAbove(block), layOut(block)});
    }
    const auto begin = m_rooms.begin() + firstNumber;
    const auto end = m_rooms.begin() + oldLast + 1;
    const bool sameCount = newCount == oldCount;
    // Compared only when the counts match, as then the old and new ranges are equally long. Room's
    // equality includes `stale`, so replacing a waiting room counts as a move even if its height
    // is the same.
    bool moved = !sameCount || !std::equal(rooms.begin(), rooms.end(), begin);
    // Waiting rooms about to be dropped must leave the count, and before the erase, which
    // invalidates both iterators.
    m_pending -= static_cast<std::size_t>(std::count_if(begin, end, [](const Room& room) { return room.stale; }));
    m_rooms.erase(begin, end);
    m_rooms.insert(m_rooms.begin() + firstNumber, rooms.begin(), rooms.end());
    // The block below keeps its lines, but its margin above follows the last changed block's.
    if (block.isValid()) {
        Room& below = m_rooms[static_cast<std::size_t>(block.blockNumber())];
        const qreal gap = gapAbove(block);
        moved = moved || gap != below.gap;
        below.gap = gap;
    }
    m_tops.resize(m_rooms.size());
    // When nothing moved, as after a change of colour, the count is the same too and all summed
    // tops stay valid.
    if (moved) {
        m_validTops = std::min(m_validTops, firstNumber);
    }
    const qreal top = blockTop(first);
    // This is the height of the area to paint: just the changed blocks if nothing moved, else
    // everything below as well.
    const qreal bottom = moved ? 1e9 : blockTop(last) + blockHeight(last) - top;
    emit update(QRectF(0, top, 1e9, bottom));
    if (documentSize() != before) {
        emit documentSizeChanged(documentSize());
    }
}

void BlockColumnLayout::ensureTops(int blockNumber) const {
    // Without rooms this becomes -1 and the rest does nothing.
    blockNumber = std::min(blockNumber, static_cast<int>(m_rooms.size()) - 1);
    if (m_validTops == 0 && !m_rooms.empty()) {
        // The first block starts at 0 whatever gap it was given.
        m_tops[0] = 0;
        m_validTops = 1;
    }
    for (int i = m_validTops; i <= blockNumber; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Heights 20, 30, 10 with gaps 0, 5, 5 give the tops 0, 25, 60.
        m_tops[at] = m_tops[at - 1] + m_rooms[at - 1].height + m_rooms[at].gap;
    }
    m_validTops = std::max(m_validTops, blockNumber + 1);
}

qreal BlockColumnLayout::blockTop(const QTextBlock& block) const {
    const int number = block.blockNumber();
    // A block without a room is placed at the end of the text.
    if (number < 0 || number >= static_cast<int>(m_rooms.size())) {
        return height();
    }
    ensureTops(number);
    return m_tops[static_cast<std::size_t>(number)];
}

qreal BlockColumnLayout::blockHeight(const QTextBlock& block) const {
    const int number = block.blockNumber();
    if (number < 0 || number >= static_cast<int>(m_rooms.size())) {
        return 0;
    }
    return m_rooms[static_cast<std::size_t>(number)].height;
}

qreal BlockColumnLayout::height() const {
    if (m_rooms.empty()) {
        return 0;
    }
    const int last = static_cast<int>(m_rooms.size()) - 1;
    ensureTops(last);
    return m_tops[static_cast<std::size_t>(last)] + m_rooms.back().height;
}

QTextBlock BlockColumnLayout::blockAt(qreal y) const {
    if (m_rooms.empty()) {
        return {};
    }
    const int last = static_cast<int>(m_rooms.size()) - 1;
    // Only as far as needed: the tops below y stay unsummed.
    int number = 0;
    // The last summed top lies beyond y, so the answer is among the tops already summed and a
    // binary search finds it. With tops 0, 25, 60 and y 30, the first top above y is 60, so it is
    // block 1. A y in a gap, such as 22, goes to the block above it.
    if (m_validTops > 0 && m_tops[static_cast<std::size_t>(m_validTops - 1)] > y) {
        const auto end = m_tops.begin() + m_validTops;
        const auto it = std::upper_bound(m_tops.begin(), end, y);
        number = it == m_tops.begin() ? 0 : static_cast<int>(it - m_tops.begin()) - 1;
    } else {
        ensureTops(std::max(m_validTops - 1, 0));
        // Otherwise walk on from the last summed block, one top at a time, until the next one
        // starts below y or the blocks run out.
        number = std::max(m_validTops - 1, 0);
        while (number < last) {
            ensureTops(number + 1);
            if (m_tops[static_cast<std::size_t>(number + 1)] > y) {
                break;
            }
            ++number;
        }
    }
    return document()->findBlockByNumber(number);
}

QRectF BlockColumnLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid()) {
        return {};
    }
    return {0, blockTop(block), m_width, blockHeight(block)};
}

QRectF BlockColumnLayout::frameBoundingRect(QTextFrame* /*frame*/) const { return {0, 0, m_width, height()}; }

int BlockColumnLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy /*accuracy*/) const {
    const QTextBlock block = blockAt(point.y());
    if (!block.isValid()) {
        return -1;
    }
    const QTextLayout* layout = block.layout();
    const qreal y = point.y() - blockTop(block);
    QTextLine line;
    for (int i = 0; i < layout->lineCount(); ++i) {
        line = layout->lineAt(i);
        // Takes the last line that starts at or above y; a point above the first line gets the
        // first, one below the last line gets the last.
        if (i + 1 == layout->lineCount() || layout->lineAt(i + 1).y() > y) {
            break;
        }
    }
    // A block whose layout has no lines yields its start.
    if (!line.isValid()) {
        return block.position();
    }
    return block.position() + line.xToCursor(point.x());
}

void BlockColumnLayout::draw(QPainter* painter, const PaintContext& context) {
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, m_width, height());
    for (QTextBlock block = blockAt(clip.top()); block.isValid(); block = block.next()) {
        const qreal top = blockTop(block);
        if (top > clip.bottom()) {
            break;
        }
        QList<QTextLayout::FormatRange> selections;
        const int start = block.position();
        // The length includes the block's separator, so `end` is where the next block starts.
        const int end = start + block.length();
        for (const Selection& selection : context.selections) {
            const int from = std::max(selection.cursor.selectionStart(), start);
            const int to = std::min(selection.cursor.selectionEnd(), end);
            // Selections are clipped to the block and made relative to it: 95 to 120 in a block of
            // length 30 starting at 100 becomes start 0, length 20. Those that miss the block are
            // skipped.
            if (from < to) {
                selections.append({from - start, to - from, selection.format});
            }
        }
        painter->setPen(context.palette.color(QPalette::Text));
        block.layout()->draw(painter, QPointF(0, top), selections, clip);
        // `end` is excluded, so a cursor between two blocks is drawn once, in the lower one.
        if (context.cursorPosition >= start && context.cursorPosition < end) {
            block.layout()->drawCursor(painter, QPointF(0, top), context.cursorPosition - start, 2);
        }
    }
}

}  // namespace mosk
