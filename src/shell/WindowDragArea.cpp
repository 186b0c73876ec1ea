#include "WindowDragArea.h"

#include "OverlayPanel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QQuickWindow>

namespace mosk {

WindowDragArea::WindowDragArea(QQuickItem* parent) : QQuickItem(parent) { setAcceptedMouseButtons(Qt::LeftButton); }

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    event->accept();
    m_state = State::Pressed;
    m_pressGlobal = event->globalPosition();
    if (QQuickWindow* w = window())
        m_pressWindowPosition = w->position();
    // The second press of a double click arrives as a plain press, and its double-click
    // event right after it: only a press that no double click follows starts a drag.
    const quint64 press = ++m_pressSerial;
    QMetaObject::invokeMethod(
        this,
        [this, press] {
            if (press != m_doubleClickedPress)
                emit dragStarted();
        },
        Qt::QueuedConnection);
}

void WindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    m_state = State::Idle;
    m_doubleClickedPress = m_pressSerial;
    emit doubleClicked();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    QQuickWindow* w = window();
    if (!w || m_state == State::Idle)
        return;
    const QPointF delta = event->globalPosition() - m_pressGlobal;
    if (m_state == State::Pressed) {
        if (delta.manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
            return;
        // Anchored at the press, so the window does not trail the pointer by the distance
        // it went before the move began.
        auto* panel = qobject_cast<OverlayPanel*>(w);
        if (panel != nullptr ? panel->startMove(m_pressGlobal.toPoint()) : w->startSystemMove()) {
            m_state = State::Idle;
            return;
        }
        m_state = State::MovingByHand;
    }
    w->setPosition(m_pressWindowPosition + delta.toPoint());
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    m_state = State::Idle;
}

}  // namespace mosk
