#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// An invisible area that moves its window when pressed and dragged, and reports a double
// click instead of moving. Once the pointer has moved a few pixels with the button held, the
// move goes to the window manager (OverlayPanel::startMove, anchored at the press; in any
// other window `QWindow::startSystemMove`);
// it is not started on the press itself because the window manager then grabs the pointer
// and the second click of a double click never arrives (openbox). Without a window manager
// that supports it, the area moves the window itself until the release. `dragStarted` is
// emitted, on the next turn of the event loop, for every press that is not the second click
// of a double click (the owner then waits for the release, snaps and saves); `doubleClicked`
// on the second click.
//
// Main thread only.
class WindowDragArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WindowDragArea(QQuickItem* parent = nullptr);

signals:
    void dragStarted();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class State { Idle, Pressed, MovingByHand };
    State m_state = State::Idle;
    QPointF m_pressGlobal;
    QPoint m_pressWindowPosition;
    quint64 m_pressSerial = 0;
    quint64 m_doubleClickedPress = 0;
};

}  // namespace mosk
