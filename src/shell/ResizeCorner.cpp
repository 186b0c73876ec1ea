/*
 * Turns a drag on the item into a resize: the press stores the pointer and the window's frame,
 * moves add the pointer's distance to that frame, and the release clears both and signals the end.
 */
#include "ResizeCorner.h"

#include <QMouseEvent>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace mosk {

ResizeCorner::ResizeCorner(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::SizeFDiagCursor);
}

QRect ResizeCorner::resizedFrame(const QRect& startFrame, const QPointF& startMouse, const QPointF& mouse,
                                 const QSize& minimum) {
    // A 400 wide frame dragged from x 390 to 350.4 comes to 360.4, so 360; a minimum width of 380
    // then makes it 380.
    const int width = static_cast<int>(std::lround(startFrame.width() + (mouse.x() - startMouse.x())));
    const int height = static_cast<int>(std::lround(startFrame.height() + (mouse.y() - startMouse.y())));
    return QRect(startFrame.topLeft(), QSize(std::max(width, minimum.width()), std::max(height, minimum.height())));
}

void ResizeCorner::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Global positions, since the handle moves with the corner it drags.
    if (QQuickWindow* w = window())
        m_start = Start{event->globalPosition(), w->geometry()};
}

void ResizeCorner::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    QQuickWindow* w = window();
    if (!w || !m_start)
        return;
    w->setGeometry(resizedFrame(m_start->frame, m_start->mouse, event->globalPosition(), w->minimumSize()));
}

void ResizeCorner::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    m_start.reset();
    emit resizeEnded();
}

}  // namespace mosk
