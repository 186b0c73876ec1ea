#pragma once

#include "api/Screens.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Placement rules of the overlay panel. Rectangles are in global desktop pixels with
// y growing downwards: "top" is the smaller y. All functions are pure.
namespace mosk::geometry {

constexpr double kInset = 16;   // default corner, snap grid and edge lines
constexpr double kMargin = 32;  // taken off a visible frame when sizing
constexpr QSizeF kLargestDefaultSize{440, 580};
constexpr QSizeF kSmallestSavedSize{200, 150};
constexpr QSizeF kSmallestOverlap{120, 40};
constexpr double kEdgeSnapDistance = 24;
constexpr QSizeF kExpandedMinimumSize{340, 260};
constexpr QSizeF kCompactMinimumSize{340, 44};
constexpr double kCompactHeight = 44;
constexpr double kDefaultExpandedHeight = 580;

// The top-right corner of `visibleFrame`, kInset inside, at most kLargestDefaultSize.
QRectF defaultFrame(const QRectF& visibleFrame);
// The screen a window with `frame` belongs to: the largest overlap; none when it overlaps none.
std::optional<ScreenArea> screenOf(const QList<ScreenArea>& screens, const QRectF& frame);
// Overlaps some visible frame by at least kSmallestOverlap.
bool isOnAnyScreen(const QList<ScreenArea>& screens, const QRectF& frame);
// Moved (size kept) into `visibleFrame`; too wide or high pins it to the left or top edge.
QRectF clampedTo(const QRectF& frame, const QRectF& visibleFrame);
// One of the 3 x 3 places in `visibleFrame` inset by kInset; column and row from 0 to 2
// (other values are taken as the nearest of them).
QRectF snapped(const QSizeF& size, int column, int row, const QRectF& visibleFrame);
// Edges within kEdgeSnapDistance of their inset line, or beyond the visible frame, move to
// that line; right wins over left and bottom over top.
QRectF edgeSnapped(const QRectF& frame, const QRectF& visibleFrame);
// The same relative place in the free space of `to` as in `from`, shrunk to fit.
QRectF movedToScreen(const QRectF& frame, const QRectF& from, const QRectF& to);
// Grown by (dw, dh) keeping the top-left corner, within `minimum` and the visible frame.
QRectF resized(const QRectF& frame, double dw, double dh, const QSizeF& minimum, const QRectF& visibleFrame);

// The stored text form "{{x, y}, {w, h}}"; text that is not one gives the zero rectangle.
QString toText(const QRectF& frame);
QRectF fromText(const QString& text);

}  // namespace mosk::geometry
