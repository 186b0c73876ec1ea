/*
 * Computes corner cut-offs row by row: region starts from the full rectangle and removes what
 * outsidePixels counts at both ends of each row, top and bottom alike.
 */
#include "RoundedShape.h"

#include <algorithm>
#include <cmath>

namespace mosk::rounded {

namespace {
constexpr qreal kEdgeMargin = 0.05;
}

int outsidePixels(qreal radius, int row) {
    if (radius <= 0 || row < 0) {
        return 0;
    }
    // The point of the row nearest the circle's centre is its inner edge; of a pixel, its
    // inner corner.
    const qreal rise = radius - (row + 1);
    if (rise <= 0) {
        return 0;
    }
    // For radius 8, row 0 has rise 7 and reach 8 - 3.87 - 0.05 = 4.08, so 4 pixels; rows 1 to 4
    // give 2, 1, 1 and 0.
    const qreal reach = radius - std::sqrt(radius * radius - rise * rise) - kEdgeMargin;
    return reach > 0 ? static_cast<int>(std::floor(reach)) : 0;
}

QRegion region(QSize size, qreal radius) {
    if (size.isEmpty()) {
        return {};
    }
    radius = std::clamp<qreal>(radius, 0, std::min(size.width(), size.height()) / 2.0);
    QRegion shape(0, 0, size.width(), size.height());
    for (int row = 0;; ++row) {
        const int outside = outsidePixels(radius, row);
        // Counts never grow away from the edge, so the first zero ends the corner.
        if (outside <= 0) {
            break;
        }
        const int bottomRow = size.height() - 1 - row;
        for (const int y : {row, bottomRow}) {
            shape -= QRegion(0, y, outside, 1);
            shape -= QRegion(size.width() - outside, y, outside, 1);
        }
    }
    return shape;
}

}  // namespace mosk::rounded
