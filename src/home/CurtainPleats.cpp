/*
 * Setters store a changed value, signal it and schedule a repaint with update(); paint() later
 * reads the stored colours and radius. It walks the panels from left to right, giving each one its
 * own gradient and cutting it out of the shared rounded outline by intersecting paths.
 */
#include "CurtainPleats.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace mosk {

CurtainPleats::CurtainPleats(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void CurtainPleats::setTop(const QColor& color) {
    if (color != m_top) {
        m_top = color;
        emit shapeChanged();
        update();
    }
}

void CurtainPleats::setBottom(const QColor& color) {
    if (color != m_bottom) {
        m_bottom = color;
        emit shapeChanged();
        update();
    }
}

void CurtainPleats::setRadius(qreal radius) {
    if (radius != m_radius) {
        m_radius = radius;
        emit shapeChanged();
        update();
    }
}

void CurtainPleats::paint(QPainter* painter) {
    const QRectF area = boundingRect();
    if (area.isEmpty()) {
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(area, m_radius, m_radius);
    QColor light = m_top;
    light.setAlphaF(0.9f);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const qreal panelWidth = area.width() / kPanels;
    for (int panel = 0; panel < kPanels; ++panel) {
        const qreal left = area.left() + panel * panelWidth;
        QLinearGradient pleats(left, 0, left + panelWidth, 0);
        // Each pleat adds two stops, the base colour at its left edge and the light one at its
        // middle: with 8 pleats, pleat 0 sets 0 and 0.0625, and pleat 1 starts at 0.125.
        for (int i = 0; i < kPleats; ++i) {
            pleats.setColorAt(i / qreal(kPleats), m_bottom);
            pleats.setColorAt((i + 0.5) / kPleats, light);
        }
        painter->setBrush(pleats);
        // The intersection rounds only the item's outer corners; the edge where two panels meet
        // stays straight.
        painter->drawPath(shape.intersected(QPainterPath([&] {
            QPainterPath band;
            band.addRect(QRectF(left, area.top(), panelWidth, area.height()));
            return band;
        }())));
    }
}

}  // namespace mosk
