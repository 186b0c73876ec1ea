#pragma once

#include "BlockColumnLayout.h"

namespace mosk {

// The prompter's text layout (see BlockColumnLayout): blocks placed as Qt's own document
// layout places them, the same lines at the same points: each block's left and right margins,
// first-line indent, alignment and line height; between two blocks the larger of the upper
// one's bottom margin and the lower one's top margin; no document margin. Hit tests answer as
// Qt's do.
class PrompterLayout : public BlockColumnLayout {
    Q_OBJECT

public:
    explicit PrompterLayout(QTextDocument* document);

    // Fuzzy: on a line, the nearest place between two characters; above or below the lines,
    // where the next ones start.
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;

protected:
    qreal layOut(const QTextBlock& block) const override;
    qreal gapAbove(const QTextBlock& block) const override;
};

}  // namespace mosk
