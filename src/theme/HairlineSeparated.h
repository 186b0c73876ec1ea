#pragma once

#include <QQuickItem>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// Stacks its visible children top to bottom at its own width and leaves a `thickness` gap
// between each two neighbours: n visible rows get n - 1 gaps, none above the first row and
// none below the last. Hidden children and repeaters take no place. `separators` lists
// the rectangles of those gaps, each starting `inset` in from the leading edge, so the
// caller can draw the hairlines over them.
class HairlineSeparated : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY insetChanged)
    Q_PROPERTY(qreal thickness READ thickness WRITE setThickness NOTIFY thicknessChanged)
    Q_PROPERTY(QVariantList separators READ separators NOTIFY separatorsChanged)
    Q_PROPERTY(int separatorCount READ separatorCount NOTIFY separatorsChanged)

public:
    explicit HairlineSeparated(QQuickItem* parent = nullptr);

    qreal inset() const { return m_inset; }
    void setInset(qreal inset);
    qreal thickness() const { return m_thickness; }
    void setThickness(qreal thickness);
    QVariantList separators() const;
    int separatorCount() const { return static_cast<int>(m_separators.size()); }
    QList<QRectF> separatorRects() const { return m_separators; }

    // Lays the children out now instead of at the next polish (tests, first frame).
    Q_INVOKABLE void relayout();

signals:
    void insetChanged();
    void thicknessChanged();
    void separatorsChanged();

protected:
    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

private:
    void watch(QQuickItem* child);
    void unwatch(QQuickItem* child);
    static bool takesPlace(const QQuickItem* child);

    qreal m_inset = 12;
    qreal m_thickness = 0.5;
    QList<QRectF> m_separators;
};

}  // namespace mosk
