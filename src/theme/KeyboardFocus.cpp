#include "KeyboardFocus.h"

#include <QFocusEvent>

namespace mosk {

KeyboardFocus::KeyboardFocus(QQuickItem* item) : QObject(item), m_item(item) {
    if (item != nullptr) {
        item->installEventFilter(this);
    }
}

KeyboardFocus* KeyboardFocus::qmlAttachedProperties(QObject* object) {
    return new KeyboardFocus(qobject_cast<QQuickItem*>(object));
}

bool KeyboardFocus::isKeyboardReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_item && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The window going away and coming back (or a pop-up taking the keys for a while)
        // leaves the focus where it was: so does the ring.
        const bool windowOnly = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusIn) {
            if (!windowOnly) {
                m_byKeyboard = isKeyboardReason(reason);
            }
            setShown(m_byKeyboard);
        } else {
            if (!windowOnly) {
                m_byKeyboard = false;
            }
            setShown(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardFocus::setShown(bool shown) {
    if (m_shown != shown) {
        m_shown = shown;
        emit shownChanged();
    }
}

}  // namespace mosk
