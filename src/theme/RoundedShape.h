#pragma once

#include <QRegion>
#include <QSize>

namespace mosk::rounded {

// How many whole pixels of row `row` (0 is the row at a corner's outer edge) lie wholly
// outside a quarter circle of radius `radius` pixels, counted from the outer edge. A pixel
// counts as outside only when it clears the circle by a twentieth of a pixel, so the edge
// pixels an antialiased fill or stroke of the same shape touches are never counted.
int outsidePixels(qreal radius, int row);

// A rectangle of `size` with rounded corners of `radius` (clamped to half the shorter side)
// as whole pixels: every pixel that lies at least partly inside the rounded shape.
QRegion region(QSize size, qreal radius);

}  // namespace mosk::rounded
