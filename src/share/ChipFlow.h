#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// Lays its visible children out left to right at their implicit sizes, wrapping into rows as
// wide as the item (ShareScreenRules::flowLayout). Its implicit height is the rows' height.
class ChipFlow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit ChipFlow(QQuickItem* parent = nullptr);

    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);

    qreal m_spacing = 0;
};

}  // namespace mosk
