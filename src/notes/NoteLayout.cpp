#include "NoteLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace mosk {

NoteLayout::NoteLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

void NoteLayout::setTextWidth(qreal width) {
    if (width == m_width)
        return;
    m_width = width;
    relayoutAll();
}

void NoteLayout::relayoutAll() {
    const QSizeF before = documentSize();
    m_heights.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        m_heights.push_back(layOut(block));
    m_tops.assign(m_heights.size(), 0);
    m_validTops = 0;
    emit update(QRectF(0, 0, 1e9, 1e9));
    if (documentSize() != before)
        emit documentSizeChanged(documentSize());
}

qreal NoteLayout::baseLineHeight() const { return QFontMetricsF(document()->defaultFont()).height(); }

qreal NoteLayout::layOut(const QTextBlock& block) const {
    QTextLayout* layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    const qreal factor =
        format.lineHeightType() == QTextBlockFormat::ProportionalHeight ? format.lineHeight() / 100.0 : 1.0;
    qreal y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(m_width);
        line.setPosition(QPointF(0, y));
        y += line.height() * factor;
    }
    layout->endLayout();
    if (layout->lineCount() == 0)
        y = baseLineHeight() * factor;
    const QFont font = document()->defaultFont();
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    return y + format.doubleProperty(kParagraphSpacingFactor) * pixels;
}

void NoteLayout::documentChanged(int from, int /*charsRemoved*/, int charsAdded) {
    QTextDocument* doc = document();
    const int newCount = doc->blockCount();
    const int oldCount = static_cast<int>(m_heights.size());
    const QSizeF before = documentSize();
    const QTextBlock first = doc->findBlock(from);
    QTextBlock last = doc->findBlock(from + charsAdded);
    if (!last.isValid())
        last = doc->lastBlock();
    if (!first.isValid() || oldCount == 0) {
        relayoutAll();
        return;
    }
    const int firstNumber = first.blockNumber();
    const int lastNumber = last.blockNumber();
    const int after = newCount - 1 - lastNumber;
    const int oldLast = oldCount - 1 - after;
    if (oldLast < firstNumber - 1 || after < 0) {
        relayoutAll();
        return;
    }
    std::vector<qreal> heights;
    heights.reserve(static_cast<std::size_t>(lastNumber - firstNumber + 1));
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= lastNumber; block = block.next())
        heights.push_back(layOut(block));
    m_heights.erase(m_heights.begin() + firstNumber, m_heights.begin() + oldLast + 1);
    m_heights.insert(m_heights.begin() + firstNumber, heights.begin(), heights.end());
    m_tops.resize(m_heights.size());
    m_validTops = std::min(m_validTops, firstNumber + 1);

    const qreal top = blockTop(first);
    const bool sameCount = newCount == oldCount;
    const qreal bottom = sameCount ? blockTop(last) + blockHeight(last) : height();
    emit update(QRectF(0, top, 1e9, sameCount && documentSize() == before ? bottom - top : 1e9));
    if (documentSize() != before)
        emit documentSizeChanged(documentSize());
}

void NoteLayout::ensureTops(int blockNumber) const {
    blockNumber = std::min(blockNumber, static_cast<int>(m_heights.size()) - 1);
    if (m_validTops == 0 && !m_heights.empty()) {
        m_tops[0] = 0;
        m_validTops = 1;
    }
    for (int i = m_validTops; i <= blockNumber; ++i)
        m_tops[static_cast<std::size_t>(i)] =
            m_tops[static_cast<std::size_t>(i - 1)] + m_heights[static_cast<std::size_t>(i - 1)];
    m_validTops = std::max(m_validTops, blockNumber + 1);
}

qreal NoteLayout::blockTop(const QTextBlock& block) const {
    const int number = block.blockNumber();
    if (number < 0 || number >= static_cast<int>(m_heights.size()))
        return height();
    ensureTops(number);
    return m_tops[static_cast<std::size_t>(number)];
}

qreal NoteLayout::blockHeight(const QTextBlock& block) const {
    const int number = block.blockNumber();
    if (number < 0 || number >= static_cast<int>(m_heights.size()))
        return 0;
    return m_heights[static_cast<std::size_t>(number)];
}

qreal NoteLayout::height() const {
    if (m_heights.empty())
        return 0;
    const int last = static_cast<int>(m_heights.size()) - 1;
    ensureTops(last);
    return m_tops[static_cast<std::size_t>(last)] + m_heights[static_cast<std::size_t>(last)];
}

QTextBlock NoteLayout::blockAt(qreal y) const {
    if (m_heights.empty())
        return {};
    const int last = static_cast<int>(m_heights.size()) - 1;
    ensureTops(last);
    const auto end = m_tops.begin() + last + 1;
    auto it = std::upper_bound(m_tops.begin(), end, y);
    const int number = it == m_tops.begin() ? 0 : static_cast<int>(it - m_tops.begin()) - 1;
    return document()->findBlockByNumber(number);
}

QRectF NoteLayout::blockBoundingRect(const QTextBlock& block) const {
    if (!block.isValid())
        return {};
    return {0, blockTop(block), m_width, blockHeight(block)};
}

QRectF NoteLayout::frameBoundingRect(QTextFrame*) const { return {0, 0, m_width, height()}; }

int NoteLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy) const {
    const QTextBlock block = blockAt(point.y());
    if (!block.isValid())
        return -1;
    const QTextLayout* layout = block.layout();
    const qreal y = point.y() - blockTop(block);
    QTextLine line;
    for (int i = 0; i < layout->lineCount(); ++i) {
        line = layout->lineAt(i);
        if (i + 1 == layout->lineCount() || layout->lineAt(i + 1).y() > y)
            break;
    }
    if (!line.isValid())
        return block.position();
    return block.position() + line.xToCursor(point.x());
}

void NoteLayout::draw(QPainter* painter, const PaintContext& context) {
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, m_width, height());
    for (QTextBlock block = blockAt(clip.top()); block.isValid(); block = block.next()) {
        const qreal top = blockTop(block);
        if (top > clip.bottom())
            break;
        QList<QTextLayout::FormatRange> selections;
        const int start = block.position();
        const int end = start + block.length();
        for (const Selection& selection : context.selections) {
            const int from = std::max(selection.cursor.selectionStart(), start);
            const int to = std::min(selection.cursor.selectionEnd(), end);
            if (from < to)
                selections.append({from - start, to - from, selection.format});
        }
        painter->setPen(context.palette.color(QPalette::Text));
        block.layout()->draw(painter, QPointF(0, top), selections, clip);
        if (context.cursorPosition >= start && context.cursorPosition < end)
            block.layout()->drawCursor(painter, QPointF(0, top), context.cursorPosition - start, 2);
    }
}

}  // namespace mosk
