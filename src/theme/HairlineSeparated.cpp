/*
 * Lays the rows out in one pass, updatePolish, which also records the gap rectangles and the
 * implicit size. Setters, added or removed children, signals from watched children and width
 * changes only request that pass through polish(), so several changes before a frame cost one
 * layout. relayout and componentComplete run it directly.
 */
#include "HairlineSeparated.h"

#include <algorithm>

namespace mosk {

HairlineSeparated::HairlineSeparated(QQuickItem* parent) : QQuickItem(parent) {}

void HairlineSeparated::setInset(qreal inset) {
    if (qFuzzyCompare(inset, m_inset))
        return;
    m_inset = inset;
    emit insetChanged();
    polish();
}

void HairlineSeparated::setThickness(qreal thickness) {
    if (qFuzzyCompare(thickness, m_thickness))
        return;
    m_thickness = thickness;
    emit thicknessChanged();
    polish();
}

QVariantList HairlineSeparated::separators() const {
    QVariantList list;
    for (const QRectF& rect : m_separators)
        list << rect;
    return list;
}

void HairlineSeparated::relayout() { updatePolish(); }

bool HairlineSeparated::takesPlace(const QQuickItem* child) {
    // A repeater is an invisible placeholder among the rows it creates; its rows count, it does not.
    return child->isVisible() && !child->inherits("QQuickRepeater");
}

void HairlineSeparated::updatePolish() {
    QList<QRectF> separators;
    qreal y = 0;
    qreal widest = 0;
    bool first = true;
    for (QQuickItem* child : childItems()) {
        if (!takesPlace(child))
            continue;
        if (!first) {
            // The gap goes in before each placed row but the first. At width 200 with the default
            // inset and thickness, rows of 30 and 20 give the rectangle (12, 30, 188, 0.5), the
            // second row at 30.5 and an implicit height of 50.5.
            separators << QRectF(m_inset, y, std::max<qreal>(0, width() - m_inset), m_thickness);
            y += m_thickness;
        }
        first = false;
        // A child with no implicit height keeps its current height, which setSize then writes back
        // unchanged.
        const qreal height = child->implicitHeight() > 0 ? child->implicitHeight() : child->height();
        child->setPosition(QPointF(0, y));
        child->setSize(QSizeF(width(), height));
        y += height;
        widest = std::max(widest, child->implicitWidth());
    }
    setImplicitSize(widest, y);
    if (separators != m_separators) {
        m_separators = separators;
        emit separatorsChanged();
    }
}

void HairlineSeparated::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemChildAddedChange) {
        watch(value.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        unwatch(value.item);
        polish();
    }
    QQuickItem::itemChange(change, value);
}

void HairlineSeparated::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The layout never reads the item's own height, so a height change, such as one its implicit
    // size causes, needs no new pass.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void HairlineSeparated::componentComplete() {
    QQuickItem::componentComplete();
    updatePolish();
}

void HairlineSeparated::watch(QQuickItem* child) {
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
}

// Without this, a child moved to another parent would still request layouts here.
void HairlineSeparated::unwatch(QQuickItem* child) { disconnect(child, nullptr, this, nullptr); }

}  // namespace mosk
