/*
 * Lays out children lazily: a changed spacing, width, child set, implicit size or visibility only
 * asks for a polish, so several changes before a frame share one layout. updatePolish() then
 * places the visible children and reports the height their rows need.
 */
#include "ChipFlow.h"

#include "ShareScreenRules.h"

namespace mosk {

ChipFlow::ChipFlow(QQuickItem* parent) : QQuickItem(parent) {}

void ChipFlow::setSpacing(qreal spacing) {
    if (spacing == m_spacing) {
        return;
    }
    m_spacing = spacing;
    emit spacingChanged();
    polish();
}

// Actual sizes are not watched, because updatePolish() sets them itself.
void ChipFlow::watch(QQuickItem* child) {
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
}

void ChipFlow::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // A removed child may live on elsewhere; still connected, its changes would keep polishing
        // this item.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void ChipFlow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Wrapping depends on the width alone, so a height that follows the implicit height starts no
    // new layout.
    if (newGeometry.width() != oldGeometry.width()) {
        polish();
    }
}

void ChipFlow::updatePolish() {
    std::vector<QQuickItem*> shown;
    std::vector<QSizeF> sizes;
    for (QQuickItem* child : childItems()) {
        if (child->isVisible()) {
            shown.push_back(child);
            sizes.emplace_back(child->implicitWidth(), child->implicitHeight());
        }
    }
    // frames[i] belongs to shown[i]. Hidden children are in neither list and take no room.
    const std::vector<QRectF> frames = ShareScreenRules::flowLayout(sizes, width(), m_spacing);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->setPosition(frames[i].topLeft());
        shown[i]->setSize(frames[i].size());
    }
    setImplicitHeight(ShareScreenRules::flowSize(frames).height());
}

}  // namespace mosk
