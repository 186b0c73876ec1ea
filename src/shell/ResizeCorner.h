#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QRect>
#include <QSize>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace mosk {

// An invisible handle in the bottom-right corner that resizes its window while keeping the
// window's top-left corner where it was when the press began, never below the window's
// minimum size, and shows the diagonal resize cursor. `resizeEnded` is emitted on every
// release, also after a click without movement, so the owner saves the frame once.
//
// Main thread only.
class ResizeCorner : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ResizeCorner(QQuickItem* parent = nullptr);

    // The frame for the pointer at `mouse` (global, y down) when the press began at
    // `startMouse` over a window whose frame was `startFrame`. Computed afresh from the start
    // on every move, so errors do not add up; nothing is rounded beyond whole pixels.
    static QRect resizedFrame(const QRect& startFrame, const QPointF& startMouse, const QPointF& mouse,
                              const QSize& minimum);

signals:
    void resizeEnded();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Start {
        QPointF mouse;
        QRect frame;
    };
    std::optional<Start> m_start;
};

}  // namespace mosk
