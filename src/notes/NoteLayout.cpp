/*
 * Wraps one text block at a time to the column's width, stacks its lines from y = 0 and returns
 * the height the block takes, paragraph spacing included.
 */
#include "NoteLayout.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextLayout>

namespace mosk {

NoteLayout::NoteLayout(QTextDocument* document) : BlockColumnLayout(document) {}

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
        line.setLineWidth(textWidth());
        line.setPosition(QPointF(0, y));
        y += line.height() * factor;
    }
    layout->endLayout();
    if (layout->lineCount() == 0)
        y = baseLineHeight() * factor;
    const QFont font = document()->defaultFont();
    // A font set in points has no pixel size of its own, so QFontInfo resolves it.
    const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    return y + format.doubleProperty(kParagraphSpacingFactor) * pixels;
}

}  // namespace mosk
