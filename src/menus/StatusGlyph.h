#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

class QPainter;

namespace mosk::StatusGlyph {

// Draws the status glyph in `color` into an 18 x 18 box at the painter's origin (scale the
// painter for other sizes). Peeking (protection on): a face peeking out from behind a post;
// else a whole face. Eyes are holes (even-odd fill).
void draw(QPainter& painter, bool peeking, const QColor& color);
// The glyph at `pixels` x `pixels` on a transparent background.
QImage image(bool peeking, int pixels, const QColor& color);
// The glyph at the sizes system trays ask for.
QIcon icon(bool peeking, const QColor& color);

}  // namespace mosk::StatusGlyph
