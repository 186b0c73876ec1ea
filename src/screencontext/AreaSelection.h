#pragma once

#include "api/Screens.h"
#include "api/WindowSystem.h"

#include <QImage>
#include <QObject>
#include <QRasterWindow>

#include <memory>
#include <vector>

namespace mosk {

class AreaSelection;

// One display's part of the area selection: the frozen frame under a dim veil, a crosshair
// pointer, and the dragged rectangle shown clear with a thin outline.
class AreaSelectionWindow final : public QRasterWindow {
    Q_OBJECT

public:
    AreaSelectionWindow(AreaSelection& owner, const ScreenArea& screen, QImage frame);

    // The dragged rectangle in desktop pixels; empty while nothing is dragged.
    QRect selection() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

private:
    QPoint toDesktop(QPointF local) const;

    AreaSelection& m_owner;
    ScreenArea m_screen;
    QImage m_frame;
    bool m_dragging = false;
    QPoint m_anchor;   // desktop pixels
    QPoint m_current;  // desktop pixels
};

// Lets the user drag out an area of a frozen frame of the desktop: one full-screen window per
// display above every other window, holding the keyboard and the pointer. Escape (or a click
// without a drag) cancels. However it ends, the keyboard goes back to the window that had it
// before. Main thread only; `windowSystem` must outlive it.
class AreaSelection : public QObject {
    Q_OBJECT

public:
    explicit AreaSelection(WindowSystem& windowSystem, QObject* parent = nullptr);
    ~AreaSelection() override;

    // Shows the windows over `screens` with `desktop` (the frame of `desktopArea`) in them.
    // A selection already under way is cancelled first.
    void start(const QImage& desktop, const QRect& desktopArea, const QList<ScreenArea>& screens);
    bool isActive() const { return !m_windows.empty(); }
    const std::vector<std::unique_ptr<AreaSelectionWindow>>& windows() const { return m_windows; }

    // Ends the selection without an area.
    void cancel();

signals:
    // The chosen area in desktop pixels, within one display.
    void selected(const QRect& area);
    void cancelled();

private:
    friend class AreaSelectionWindow;
    void finish(const QRect& area);
    void closeWindows();

    WindowSystem& m_windowSystem;
    std::vector<std::unique_ptr<AreaSelectionWindow>> m_windows;
    // The window that had the keyboard when the selection started.
    WindowId m_previous = 0;
};

}  // namespace mosk
