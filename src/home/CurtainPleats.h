#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// A miniature privacy curtain: two panels side by side, each of eight pleats shaded from
// `bottom` to `top` (at 90 % opacity) and back, filling a rounded rectangle of `radius`.
// Drawn with QPainter, as the software renderer has no clipping to rounded shapes.
class CurtainPleats : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor topColor READ top WRITE setTop NOTIFY shapeChanged)
    Q_PROPERTY(QColor bottomColor READ bottom WRITE setBottom NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)

public:
    static constexpr int kPanels = 2;
    static constexpr int kPleats = 8;

    explicit CurtainPleats(QQuickItem* parent = nullptr);

    QColor top() const { return m_top; }
    QColor bottom() const { return m_bottom; }
    qreal radius() const { return m_radius; }
    void setTop(const QColor& color);
    void setBottom(const QColor& color);
    void setRadius(qreal radius);

    void paint(QPainter* painter) override;

signals:
    void shapeChanged();

private:
    QColor m_top{0x8F, 0x99, 0xB0};
    QColor m_bottom{0x4A, 0x54, 0x69};
    qreal m_radius = 7;
};

}  // namespace mosk
