#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// Tells assistive technology that `item` (an alert such as a toast, whose accessible name is
// its message) has something to say now: a QAccessible::Alert event, which screen readers
// announce. Qt 6.4 has no announcement of free text; this is the nearest it offers. Does
// nothing while no assistive technology listens. Main thread only.
class AccessibleAlert : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)

public:
    using QObject::QObject;

    QQuickItem* item() const { return m_item; }
    void setItem(QQuickItem* item);

    Q_INVOKABLE void send();

signals:
    void itemChanged();

private:
    QPointer<QQuickItem> m_item;
};

}  // namespace mosk
