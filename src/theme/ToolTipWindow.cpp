#include "ToolTipWindow.h"

#include "RoundedShape.h"

#include <QScreen>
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
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
             | Qt::WindowStaysOnTopHint);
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
    setGeometry(frameFor(size(), control, host->geometry(), area));
    show();
    raise();
}

void ToolTipWindow::close() {
    hide();
}

QRect ToolTipWindow::frameFor(QSize size, const QRect& control, const QRect& host, const QRect& area) {
    const int width = size.width();
    const int height = size.height();
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const int hostRight = host.x() + host.width();
    const int hostBottom = host.y() + host.height();
    const auto fitsVertically = [&](int y) { return y >= area.y() && y + height <= areaBottom; };
    const auto clampY = [&](int y) { return std::clamp(y, area.y(), std::max(area.y(), areaBottom - height)); };
    const int x = std::clamp(control.x() + (control.width() - width) / 2, area.x(), std::max(area.x(), areaRight - width));

    int below = control.y() + control.height() + kGap;
    if (below < hostBottom && below + height > hostBottom) {
        below = hostBottom + kGap;
    }
    if (below >= hostBottom && fitsVertically(below)) {
        return {x, below, width, height};
    }
    // A control in the host's top bar: above the host, where it covers nothing of it.
    const int aboveHost = host.y() - kGap - height;
    if (control.y() - host.y() < kBarHeight && fitsVertically(aboveHost)) {
        return {x, aboveHost, width, height};
    }
    if (fitsVertically(below)) {
        return {x, below, width, height};
    }
    int above = control.y() - kGap - height;
    if (above < host.y() && above + height > host.y()) {
        above = host.y() - kGap - height;
    }
    if (fitsVertically(above)) {
        return {x, above, width, height};
    }
    const int besideY = clampY(control.y() + (control.height() - height) / 2);
    if (host.x() - kGap - width >= area.x()) {
        return {host.x() - kGap - width, besideY, width, height};
    }
    if (hostRight + kGap + width <= areaRight) {
        return {hostRight + kGap, besideY, width, height};
    }
    return {x, clampY(below), width, height};
}

void ToolTipWindow::resizeEvent(QResizeEvent* event) {
    QQuickWindow::resizeEvent(event);
    applyShape();
}

void ToolTipWindow::applyShape() {
    setMask(rounded::region(size(), m_radius));
}

}  // namespace mosk
