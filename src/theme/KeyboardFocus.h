#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// Whether an item holds the keyboard focus because the keyboard moved it there (Tab,
// Shift+Tab, a shortcut), which is when the kit draws its focus ring: never after a mouse
// press or a focus set by the program. A window that loses and regains the keyboard keeps
// the ring where it was. Attached to any item (`KeyboardFocus.shown`); it watches the
// item's own focus events, so it costs nothing until the item takes the focus. Main thread
// only.
class KeyboardFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KeyboardFocus is an attached property")
    QML_ATTACHED(mosk::KeyboardFocus)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    explicit KeyboardFocus(QQuickItem* item);

    bool shown() const { return m_shown; }

    static KeyboardFocus* qmlAttachedProperties(QObject* object);

    // Whether a focus that came for `reason` is shown: Tab, Shift+Tab and shortcuts are.
    static bool isKeyboardReason(Qt::FocusReason reason);

signals:
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShown(bool shown);

    QPointer<QQuickItem> m_item;
    // The keyboard brought the focus; kept while the window is away.
    bool m_byKeyboard = false;
    bool m_shown = false;
};

}  // namespace mosk
