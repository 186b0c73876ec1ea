/*
 * Works out rectangles for the overlay from the values passed in, keeping no state apart from one
 * compiled text pattern. A frame can start in a default corner, be pushed inside a visible frame,
 * snapped, resized or carried to another screen. screenOf() compares whole screen frames, whereas
 * isOnAnyScreen() counts only their visible part. The last two functions turn a frame into text
 * and back.
 */
#include "OverlayGeometry.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace mosk::geometry {

QRectF defaultFrame(const QRectF& visibleFrame) {
    const double width = std::min(visibleFrame.width() - kMargin, kLargestDefaultSize.width());
    const double height = std::min(visibleFrame.height() - kMargin, kLargestDefaultSize.height());
    // QRectF::right() is x + width, without the off-by-one of QRect. A visible frame of 1920 from
    // x 0 gives width 440 and x 1920 - 440 - 16 = 1464.
    return {visibleFrame.right() - width - kInset, visibleFrame.top() + kInset, width, height};
}

std::optional<ScreenArea> screenOf(const QList<ScreenArea>& screens, const QRectF& frame) {
    std::optional<ScreenArea> best;
    double bestArea = 0;
    for (const auto& screen : screens) {
        const QRectF overlap = screen.frame.intersected(frame);
        const double area = overlap.width() * overlap.height();
        // Starting from 0 with a strict comparison leaves out screens that merely touch the frame,
        // and the first in the list wins a tie.
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

bool isOnAnyScreen(const QList<ScreenArea>& screens, const QRectF& frame) {
    // Overlaps are not added up: 60 pixels of width on each of two screens fail, though together
    // they make 120.
    return std::any_of(screens.begin(), screens.end(), [&](const ScreenArea& screen) {
        const QRectF overlap = screen.visibleFrame.intersected(frame);
        return overlap.width() >= kSmallestOverlap.width() && overlap.height() >= kSmallestOverlap.height();
    });
}

QRectF clampedTo(const QRectF& frame, const QRectF& visibleFrame) {
    double x = std::max(frame.x(), visibleFrame.left());
    // The inner max keeps the upper limit from falling left of the visible frame: 500 wide in
    // 0..400 would give -100, and becomes 0.
    x = std::min(x, std::max(visibleFrame.left(), visibleFrame.right() - frame.width()));
    double y = std::max(frame.y(), visibleFrame.top());
    y = std::min(y, std::max(visibleFrame.top(), visibleFrame.bottom() - frame.height()));
    return {x, y, frame.width(), frame.height()};
}

QRectF snapped(const QSizeF& size, int column, int row, const QRectF& visibleFrame) {
    const QRectF area = visibleFrame.adjusted(kInset, kInset, -kInset, -kInset);
    column = std::clamp(column, 0, 2);
    row = std::clamp(row, 0, 2);
    // In a visible frame 0..1000, a width of 400 lands at x 16, 300 or 584.
    const double x = column == 0   ? area.left()
                     : column == 1 ? area.center().x() - size.width() / 2
                                   : area.right() - size.width();
    const double y = row == 0   ? area.top()
                     : row == 1 ? area.center().y() - size.height() / 2
                                : area.bottom() - size.height();
    return {x, y, size.width(), size.height()};
}

QRectF edgeSnapped(const QRectF& frame, const QRectF& visibleFrame) {
    const QRectF& v = visibleFrame;
    const double w = frame.width();
    const double h = frame.height();
    double x = frame.x();
    double y = frame.y();
    if (std::abs(x - (v.left() + kInset)) < kEdgeSnapDistance || x < v.left()) {
        x = v.left() + kInset;
    }
    // This reads the x that the left test may just have changed, which is why right wins. In
    // 0..1000, a right edge at 990 is 6 from its line at 984, so a width of 400 moves to x 584.
    if (std::abs((x + w) - (v.right() - kInset)) < kEdgeSnapDistance || x + w > v.right()) {
        x = v.right() - kInset - w;
    }
    if (std::abs(y - (v.top() + kInset)) < kEdgeSnapDistance || y < v.top()) {
        y = v.top() + kInset;
    }
    if (std::abs((y + h) - (v.bottom() - kInset)) < kEdgeSnapDistance || y + h > v.bottom()) {
        y = v.bottom() - kInset - h;
    }
    return {x, y, w, h};
}

namespace {
// One axis of movedToScreen: returns {origin, size}.
std::pair<double, double> moveAxis(double origin, double size, double fromOrigin, double fromSize, double toOrigin,
                                   double toSize) {
    const double offset = origin - fromOrigin;
    const double freeSpace = fromSize - size;
    // The divisor of at least 1 covers a frame that fills its screen or exceeds it. At 300 with
    // size 400 in 0..1000 the fraction is 300 / 600 = 0.5; on a screen at 2000, 800 wide, that
    // gives 2000 + 400 * 0.5 = 2200.
    const double fraction = std::clamp(offset / (freeSpace > 1 ? freeSpace : 1), 0.0, 1.0);
    const double newSize = std::min(toSize - kMargin, size);
    return {toOrigin + (toSize - newSize) * fraction, newSize};
}
}  // namespace

QRectF movedToScreen(const QRectF& frame, const QRectF& from, const QRectF& to) {
    const auto [x, width] = moveAxis(frame.x(), frame.width(), from.x(), from.width(), to.x(), to.width());
    const auto [y, height] = moveAxis(frame.y(), frame.height(), from.y(), from.height(), to.y(), to.height());
    return {x, y, width, height};
}

QRectF resized(const QRectF& frame, double dw, double dh, const QSizeF& minimum, const QRectF& visibleFrame) {
    // std::clamp needs its lower limit not above the upper one, so on a screen smaller than the
    // minimum the minimum wins.
    const double width =
        std::clamp(frame.width() + dw, minimum.width(), std::max(minimum.width(), visibleFrame.width()));
    const double height =
        std::clamp(frame.height() + dh, minimum.height(), std::max(minimum.height(), visibleFrame.height()));
    // Growth past the right or bottom edge shifts the frame back left or up.
    return clampedTo({frame.x(), frame.y(), width, height}, visibleFrame);
}

QString toText(const QRectF& frame) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

QRectF fromText(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*\{\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*,\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*\}\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch()) {
        return {};
    }
    double values[4];
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        values[index] = match.captured(index + 1).toDouble(&ok);
        if (!ok || !std::isfinite(values[index])) {
            return {};
        }
    }
    return {values[0], values[1], values[2], values[3]};
}

}  // namespace mosk::geometry
