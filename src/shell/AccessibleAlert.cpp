/*
 * Keeps a guarded pointer to one item and raises an alert event for it on request, unless the item
 * is gone or accessibility is inactive.
 */
#include "AccessibleAlert.h"

#include <QAccessible>

namespace mosk {

void AccessibleAlert::setItem(QQuickItem* item) {
    if (m_item != item) {
        m_item = item;
        emit itemChanged();
    }
}

void AccessibleAlert::send() {
    if (m_item == nullptr || !QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent event(m_item.data(), QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

}  // namespace mosk
