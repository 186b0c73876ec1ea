#include "ToolTipWindow.h"

#include "RoundedShape.h"

#include <QMargins>
#include <QScreen>
#include <QVariant>
#include <QSurfaceFormat>

#include <algorithm>

namespace mosk {

ToolTipWindow::ToolTipWindow(QWindow* parent) : QQuickWindow(parent) {
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
    setColor(Qt::transparent);
    // On X11 a tool tip is an override-redirect window: unmanaged, above the managed windows,
    // never focused; transparent for input it leaves every click to what lies below.
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
             Qt::WindowStaysOnTopHint);
}

void ToolTipWindow::setTarget(QQuickItem* target) {
    if (m_target != target) {
        m_target = target;
        emit targetChanged();
    }
}

void ToolTipWindow::setRadius(qreal radius) {
    if (!qFuzzyCompare(m_radius, radius)) {
        m_radius = radius;
        applyShape();
        emit radiusChanged();
    }
}

void ToolTipWindow::open() {
    QQuickWindow* host = m_target ? m_target->window() : nullptr;
    if (host == nullptr || !host->isVisible() || !m_target->isVisible()) {
        return;
    }
    if (m_host != host) {
        if (m_host) {
            disconnect(m_host, nullptr, this, nullptr);
        }
        m_host = host;
        connect(host, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) {
                close();
            }
        });
    }
    const QRectF local = m_target->mapRectToScene(QRectF(0, 0, m_target->width(), m_target->height()));
    const QRect control(host->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
    QScreen* screen = host->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : host->geometry();
    if (screen != nullptr) {
        setScreen(screen);
    }
    // A window that draws around what it shows (a shadow) says how far in its content
    // margins: the tooltip keeps clear of what it shows, not of the window.
    QRect shown = host->geometry();
    const QVariant margins = host->property("contentMargins");
    if (margins.canConvert<QMargins>()) {
        shown = shown.marginsRemoved(margins.value<QMargins>());
    }
    setGeometry(frameFor(size(), control, shown, area, neighboursOf(*host, *m_target)));
    show();
    raise();
}

void ToolTipWindow::close() { hide(); }

QRect ToolTipWindow::frameFor(QSize size, const QRect& control, const QRect& host, const QRect& area,
                              const QList<QRect>& neighbours) {
    const int width = size.width();
    const int height = size.height();
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const int hostRight = host.x() + host.width();
    const int hostBottom = host.y() + host.height();
    const int controlBottom = control.y() + control.height();
    const int centredX =
        std::clamp(control.x() + (control.width() - width) / 2, area.x(), std::max(area.x(), areaRight - width));
    // Over the host it stays whole inside it, clear of its left and right edges.
    const int insideX =
        std::clamp(centredX, host.x() + kGap, std::max(host.x() + kGap, hostRight - kGap - width));
    const auto xAt = [&](int y) { return y < hostBottom && y + height > host.y() ? insideX : centredX; };
    const auto clampY = [&](int y) { return std::clamp(y, area.y(), std::max(area.y(), areaBottom - height)); };
    const auto isClear = [&](const QRect& frame) {
        return frame.x() >= area.x() && frame.x() + width <= areaRight && frame.y() >= area.y() &&
               frame.y() + height <= areaBottom && !frame.intersects(control) &&
               (!frame.intersects(host) || host.contains(frame)) &&
               std::none_of(neighbours.begin(), neighbours.end(), [&](const QRect& n) { return frame.intersects(n); });
    };
    // Down from `y` until it covers nothing; never across the host's bottom edge. Every step
    // ends past one more neighbour, so it ends.
    const auto downFrom = [&](int y) {
        for (;;) {
            if (y < hostBottom && y + height > hostBottom) {
                y = hostBottom + kGap;
            }
            const QRect frame(xAt(y), y, width, height);
            int next = y;
            for (const QRect& covered : neighbours) {
                if (covered.intersects(frame)) {
                    next = std::max(next, covered.y() + covered.height() + kGap);
                }
            }
            if (next == y) {
                return frame;
            }
            y = next;
        }
    };
    const auto upFrom = [&](int y) {
        for (;;) {
            if (y < host.y() && y + height > host.y()) {
                y = host.y() - kGap - height;
            }
            const QRect frame(xAt(y), y, width, height);
            int next = y;
            for (const QRect& covered : neighbours) {
                if (covered.intersects(frame)) {
                    next = std::min(next, covered.y() - kGap - height);
                }
            }
            if (next == y) {
                return frame;
            }
            y = next;
        }
    };

    const QRect below = downFrom(controlBottom + kGap);
    const bool belowIsNear = below.y() - controlBottom <= kReach;
    if (below.y() >= hostBottom && belowIsNear && isClear(below)) {
        return below;
    }
    // A control in the host's top bar: above the host, where it covers nothing of it.
    const QRect aboveHost(centredX, host.y() - kGap - height, width, height);
    if (control.y() - host.y() < kBarHeight && isClear(aboveHost)) {
        return aboveHost;
    }
    if (belowIsNear && isClear(below)) {
        return below;
    }
    const QRect above = upFrom(control.y() - kGap - height);
    const bool aboveIsNear = control.y() - (above.y() + height) <= kReach;
    if (aboveIsNear && isClear(above)) {
        return above;
    }
    const int besideY = clampY(control.y() + (control.height() - height) / 2);
    for (const QRect beside :
         {QRect(host.x() - kGap - width, besideY, width, height), QRect(hostRight + kGap, besideY, width, height)}) {
        if (isClear(beside)) {
            return beside;
        }
    }
    for (const QRect& far : {below, above}) {
        if (isClear(far)) {
            return far;
        }
    }
    return {centredX, clampY(controlBottom + kGap), width, height};
}

namespace {

// Takes presses or taps: a button, a mouse area, a text input, an item with a tap handler.
// A scrolling area takes presses too, but only to scroll what it shows, and a text only for
// the links it may hold. A bar whose `keepsToolTipsOff` is true counts as one whole: a
// tooltip pushed past the bar's buttons would otherwise lie over the bar's margin.
bool isControl(const QQuickItem& item) {
    if (item.property("keepsToolTipsOff").toBool()) {
        return true;
    }
    if (item.inherits("QQuickFlickable") || item.inherits("QQuickText")) {
        return false;
    }
    if (item.acceptedMouseButtons() != Qt::NoButton) {
        return true;
    }
    const QObjectList& children = item.children();
    return std::any_of(children.begin(), children.end(),
                       [](const QObject* child) { return child->inherits("QQuickTapHandler"); });
}

// Scene rectangles of the controls under `item`, clipped to `clip`; none that is the control
// or holds its centre (its own parts, the bars and areas it sits on).
void collectControls(const QQuickItem& item, const QRectF& clip, const QQuickItem& control,
                                        QPointF controlCentre, QList<QRectF>& found) {
    if (&item == &control || !item.isVisible() || item.opacity() <= 0) {
        return;
    }
    const QRectF rect = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    const QRectF shown = rect.intersected(clip);
    if (!shown.isEmpty() && !shown.contains(controlCentre) && isControl(item)) {
        found.append(shown);
    }
    const QRectF childClip = item.clip() ? shown : clip;
    if (childClip.isEmpty()) {
        return;
    }
    for (const QQuickItem* child : item.childItems()) {
        collectControls(*child, childClip, control, controlCentre, found);
    }
}

}  // namespace

QList<QRect> ToolTipWindow::neighboursOf(const QQuickWindow& window, const QQuickItem& control) {
    QList<QRectF> found;
    const QQuickItem* root = window.contentItem();
    if (root == nullptr) {
        return {};
    }
    const QPointF centre = control.mapToScene(QPointF(control.width() / 2, control.height() / 2));
    collectControls(*root, QRectF(QPointF(0, 0), window.size()), control, centre, found);
    QList<QRect> global;
    global.reserve(found.size());
    for (const QRectF& rect : found) {
        const QRect pixels = rect.toAlignedRect();
        global.append(QRect(window.mapToGlobal(pixels.topLeft()), pixels.size()));
    }
    return global;
}

void ToolTipWindow::resizeEvent(QResizeEvent* event) {
    QQuickWindow::resizeEvent(event);
    applyShape();
}

void ToolTipWindow::applyShape() { setMask(rounded::region(size(), m_radius)); }

}  // namespace mosk
