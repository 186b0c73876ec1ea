#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// Cuts what the items below it drew outside a rounded rectangle of `radius` filling this
// item: the pixels that lie wholly outside the rounded shape become transparent again. Qt
// Quick's software renderer clips only to rectangles, so content that reaches a corner of a
// rounded panel would otherwise show square corners. Pixels on the shape's edge are left as
// they are (an antialiased background and border drawn there stay exactly as drawn), and
// clearing only whole pixels gives the same result however often the renderer repeats it
// over a partly redrawn frame.
//
// It acts in the software renderer only (the renderer the program uses); with a hardware
// renderer it draws nothing. Place it above the content it cuts and below what may lie
// over the edge on purpose. The radius is clamped to half the shorter side.
//
// Main thread only; its nodes render on the scene graph's render thread (the main thread
// with the software renderer's default loop).
class CornerMask : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit CornerMask(QQuickItem* parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // How many whole pixels of row `row` (0 is the row at the corner's outer edge) lie
    // wholly outside a quarter circle of radius `radius` pixels, counted from the outer edge.
    static int outsidePixels(qreal radius, int row);

signals:
    void radiusChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    qreal m_radius = 0;
};

}  // namespace mosk
