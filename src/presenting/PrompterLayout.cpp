/*
 * Measures one text block at a time for the column layout it extends: `gapAbove()` gives the space
 * over a block, `layOut()` breaks the block into lines and returns its height. Lengths are cut to
 * steps of 1/64, term by term, because cutting a sum gives another result: 0.01 + 0.01 cut singly
 * is 0, cut together 1/64. `hitTest()` goes the other way, from a point to a text position, and
 * reads the lines that `layOut()` left in the block's QTextLayout.
 */
#include "PrompterLayout.h"

#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace mosk {

namespace {

// Qt's layout counts in 26.6 fixed point, converting by truncation: the same steps give the
// same points.
qreal fixed(qreal value) { return static_cast<qreal>(static_cast<int>(value * 64)) / 64; }

Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment) {
    if (!(alignment & Qt::AlignHorizontal_Mask)) {
        alignment |= Qt::AlignLeft;
    }
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft) {
            // Without AlignAbsolute, left means the side where reading starts. The XOR swaps the
            // two bits, so a right-to-left block with no alignment of its own becomes left above
            // and right here; centred text doesn't get this far.
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        }
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

}  // namespace

PrompterLayout::PrompterLayout(QTextDocument* document) : BlockColumnLayout(document) {}

qreal PrompterLayout::gapAbove(const QTextBlock& block) const {
    const QTextBlock previous = block.previous();
    if (!previous.isValid()) {
        return 0;
    }
    // The margins overlap instead of adding up: 10 below one block and 24 above the next leave 24,
    // not 34.
    return fixed(std::max(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin()));
}

qreal PrompterLayout::layOut(const QTextBlock& block) const {
    QTextLayout* layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    const Qt::Alignment alignment =
        format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment() : option.alignment();
    option.setAlignment(visualAlignment(direction, alignment));
    layout->setTextOption(option);

    const bool leftToRight = direction != Qt::RightToLeft;
    const qreal indent = fixed(format.indent() * document()->indentWidth());
    // The indent goes to the side where reading starts, while the two margins keep their sides in
    // both directions.
    const qreal left = fixed(format.leftMargin()) + (leftToRight ? indent : 0);
    const qreal right = fixed(textWidth()) - (fixed(format.rightMargin()) + (leftToRight ? 0 : indent));
    const qreal firstIndent = fixed(format.textIndent());
    const auto type = static_cast<QTextBlockFormat::LineHeightTypes>(format.lineHeightType());

    qreal y = 0;
    qreal bottom = 0;
    bool first = true;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        qreal lineLeft = left;
        qreal lineRight = right;
        if (first) {
            if (leftToRight) {
                lineLeft += firstIndent;
            } else {
                lineRight -= firstIndent;
            }
            first = false;
        }
        // This breaks the line, so its ascent, descent and height can be read only afterwards.
        line.setLineWidth(lineRight - lineLeft);
        const qreal raw = std::ceil(line.ascent() + line.descent() + line.leading());
        const qreal lineHeight = fixed(format.lineHeight(raw, 1));
        const qreal lineBottom = fixed(format.lineHeight(line.height(), 1));
        qreal adjustment = 0;
        if (type == QTextBlockFormat::FixedHeight) {
            // Puts the baseline four fifths down the fixed height: with height 50, ascent 30 and
            // no leading, the adjustment is 30 - 40 = -10 and the line moves 10 down.
            adjustment = fixed(line.ascent() + std::max(line.leading(), 0.0)) - fixed(lineHeight * 4 / 5);
        } else if (type == QTextBlockFormat::MinimumHeight) {
            adjustment = fixed(line.height()) - lineHeight;
        }
        line.setPosition(QPointF(lineLeft, y - adjustment));
        bottom = y + lineBottom;
        y += lineHeight;
    }
    layout->endLayout();
    // A negative leading makes the step smaller than the line: ascent 30, descent 8 and leading -2
    // step 36, but the last line still needs its 38.
    return std::max(y, bottom);
}

int PrompterLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
    const QTextBlock block = blockAt(point.y());
    if (!block.isValid()) {
        return -1;
    }
    // The last place a cursor can stand: the count includes the document's closing separator.
    const int last = document()->characterCount() - 1;
    const QTextLayout* layout = block.layout();
    const QPointF at = point - QPointF(0, blockTop(block));
    if (at.y() > layout->boundingRect().bottom()) {
        // Below its lines (in the margin above the next block): where the next block starts.
        return std::min(block.position() + block.length(), last);
    }
    // Above a line: its start; below one: its end; on one: the place nearest to x.
    int offset = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF rect = line.naturalTextRect();
        if (rect.top() > at.y()) {
            offset = std::min(offset, line.textStart());
        } else if (rect.bottom() <= at.y()) {
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            offset = line.xToCursor(at.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                     : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    return std::min(block.position() + offset, last);
}

}  // namespace mosk
