/*
 * Makes the pixels outside a rounded rectangle transparent, with one render node for each corner
 * under a plain root node. A change of radius or size calls update(); the scene graph then calls
 * updatePaintNode(), which hands the new size and clamped radius to the nodes. When rendering, a
 * node maps the item to device pixels and clears its corner row by row, taking the length of each
 * row from outsidePixels().
 */
#include "CornerMask.h"

#include "RoundedShape.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>
#include <cmath>

namespace mosk {

namespace {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Clears the outside pixels of one corner. One node per corner keeps what the renderer
// repaints and flushes for it to that corner's square.
class CornerNode : public QSGRenderNode {
public:
    CornerNode(QQuickWindow* window, Corner corner) : m_window(window), m_corner(corner) {}

    void setShape(QSizeF size, qreal radius) {
        m_size = size;
        m_radius = radius;
    }

    RenderingFlags flags() const override { return BoundedRectRendering; }
    StateFlags changedStates() const override { return {}; }

    // The square is rounded up to whole units so that it covers a fractional radius: for a 200 x
    // 100 item with radius 12.5, the bottom right corner is (187, 87, 13, 13).
    QRectF rect() const override {
        const qreal side = std::ceil(m_radius);
        const bool right = m_corner == Corner::TopRight || m_corner == Corner::BottomRight;
        const bool bottom = m_corner == Corner::BottomLeft || m_corner == Corner::BottomRight;
        return QRectF(right ? m_size.width() - side : 0, bottom ? m_size.height() - side : 0, side, side);
    }

    void render(const RenderState*) override {
        if (m_radius <= 0 || m_window == nullptr)
            return;
        QSGRendererInterface* renderer = m_window->rendererInterface();
        if (renderer == nullptr || renderer->graphicsApi() != QSGRendererInterface::Software)
            return;
        auto* painter = static_cast<QPainter*>(renderer->getResource(m_window, QSGRendererInterface::PainterResource));
        if (painter == nullptr || painter->device() == nullptr)
            return;

        // Work in device pixels, so that only whole pixels are cleared at any scale.
        const qreal dpr = painter->device()->devicePixelRatio();
        // The painter's transform is replaced below, so the item's place in the window has to be
        // worked into the coordinates here.
        const QTransform toWindow = matrix() != nullptr ? matrix()->toTransform() : QTransform();
        const QRectF area = toWindow.mapRect(QRectF(QPointF(0, 0), m_size));
        const qreal left = std::round(area.left() * dpr);
        const qreal top = std::round(area.top() * dpr);
        const qreal right = std::round(area.right() * dpr);
        const qreal bottom = std::round(area.bottom() * dpr);
        const qreal radius = m_radius * std::abs(toWindow.m11()) * dpr;

        painter->save();
        // Cancels the scaling the paint device applies, so that one unit is one device pixel: at a
        // ratio of 2, x = 20 is drawn at 10 logical units, which is device pixel 20.
        painter->setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        for (int row = 0;; ++row) {
            // The loop has no row limit of its own; it ends at the first row with nothing to
            // clear.
            const int outside = CornerMask::outsidePixels(radius, row);
            if (outside <= 0)
                break;
            const bool rightSide = m_corner == Corner::TopRight || m_corner == Corner::BottomRight;
            const bool bottomSide = m_corner == Corner::BottomLeft || m_corner == Corner::BottomRight;
            const qreal x = rightSide ? right - outside : left;
            // `bottom` is the edge just past the last row: with bottom = 100, row 0 is drawn at y
            // = 99.
            const qreal y = bottomSide ? bottom - 1 - row : top + row;
            painter->fillRect(QRectF(x, y, outside, 1), Qt::transparent);
        }
        painter->restore();
    }

private:
    QQuickWindow* m_window;
    Corner m_corner;
    QSizeF m_size;
    qreal m_radius = 0;
};

}  // namespace

CornerMask::CornerMask(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void CornerMask::setRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

int CornerMask::outsidePixels(qreal radius, int row) { return rounded::outsidePixels(radius, row); }

void CornerMask::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no new shape, since the position reaches the nodes through their matrix.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* CornerMask::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) {
    QSGNode* root = oldNode;
    if (root == nullptr) {
        root = new QSGNode;
        // The nodes are created once and belong to the root. The cast below relies on the root
        // having no children of another type.
        for (Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight})
            root->appendChildNode(new CornerNode(window(), corner));
    }
    const QSizeF size(width(), height());
    const qreal radius = std::clamp<qreal>(m_radius, 0, std::min(size.width(), size.height()) / 2);
    for (QSGNode* child = root->firstChild(); child != nullptr; child = child->nextSibling()) {
        static_cast<CornerNode*>(child)->setShape(size, radius);
        // The scene graph cannot see that the shape has changed, so the node is marked for
        // repainting.
        child->markDirty(QSGNode::DirtyMaterial);
    }
    return root;
}

}  // namespace mosk
