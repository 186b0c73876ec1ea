/*
 * Shows a frozen desktop frame in one window per display and turns a mouse drag into a rectangle
 * in desktop pixels. Each window keeps the two corners of its drag and reports to the owning
 * AreaSelection, which ends all windows together through closeWindows() and then emits either
 * selected or cancelled. Corners are stored in desktop pixels and converted back to window
 * coordinates only for painting.
 */
#include "AreaSelection.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace mosk {
namespace {
constexpr QColor kVeil(0, 0, 0, 90);
constexpr int kSmallestSide = 3;  // pixels; a shorter drag is a click
}  // namespace

AreaSelectionWindow::AreaSelectionWindow(AreaSelection& owner, const ScreenArea& screen, QImage frame)
    : m_owner(owner), m_screen(screen), m_frame(std::move(frame)) {
    // Above everything, panels and full-screen windows included, and outside the window
    // manager's focus rules: the keyboard and the pointer are grabbed once it is shown.
    setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    setGeometry(screen.frame.toRect());
    setCursor(Qt::CrossCursor);
    setTitle(tr("Select an area (private)"));
}

QRect AreaSelectionWindow::selection() const {
    // After the release the corners still differ, so the rectangle stays readable once m_dragging
    // is false.
    if (!m_dragging && m_anchor == m_current) {
        return {};
    }
    // The pixels between the two corners, the far corner's own row and column not included.
    const QPoint topLeft(std::min(m_anchor.x(), m_current.x()), std::min(m_anchor.y(), m_current.y()));
    const QSize size(std::abs(m_current.x() - m_anchor.x()), std::abs(m_current.y() - m_anchor.y()));
    // With the pointer grabbed, a drag can run past the window's edge; the overlap keeps the
    // result within this display.
    return QRect(topLeft, size) & m_screen.frame.toRect();
}

// Window units and desktop pixels can differ in scale. Example: a display 2560 pixels wide at x
// 1920 with a window 1280 units wide has a factor of 2, so local x 100 becomes 2120. A window
// without size uses factor 1 to avoid dividing by zero.
QPoint AreaSelectionWindow::toDesktop(QPointF local) const {
    const QRectF frame = m_screen.frame;
    const double sx = width() > 0 ? frame.width() / width() : 1;
    const double sy = height() > 0 ? frame.height() / height() : 1;
    return QPoint(qRound(frame.x() + local.x() * sx), qRound(frame.y() + local.y() * sy));
}

void AreaSelectionWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect target(QPoint(), size());
    painter.drawImage(target, m_frame);
    const QRect chosen = selection();
    const QRectF frame = m_screen.frame;
    // The reverse of toDesktop(): subtract the display's origin, then scale to the window size.
    const QRectF local = chosen.isEmpty() ? QRectF()
                                          : QRectF((chosen.x() - frame.x()) * width() / frame.width(),
                                                   (chosen.y() - frame.y()) * height() / frame.height(),
                                                   chosen.width() * width() / frame.width(),
                                                   chosen.height() * height() / frame.height());
    QRegion veil(target);
    // Cutting the selection out of the clip region leaves the frame undimmed there, without
    // drawing the image twice.
    veil -= local.toAlignedRect();
    painter.setClipRegion(veil);
    painter.fillRect(target, kVeil);
    painter.setClipping(false);
    if (!local.isEmpty()) {
        painter.setPen(QPen(QColor(255, 255, 255, 230), 1));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so both
        // shrink by 1 to keep it inside.
        painter.drawRect(local.adjusted(0, 0, -1, -1));
    }
}

void AreaSelectionWindow::mousePressEvent(QMouseEvent* event) {
    // Any other button cancels, also in the middle of a drag.
    if (event->button() != Qt::LeftButton) {
        m_owner.cancel();
        return;
    }
    m_dragging = true;
    m_anchor = m_current = toDesktop(event->position());
    update();
}

void AreaSelectionWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        m_current = toDesktop(event->position());
        update();
    }
}

void AreaSelectionWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) {
        return;
    }
    m_current = toDesktop(event->position());
    m_dragging = false;
    const QRect area = selection();
    // Example: a drag from (100, 100) to (140, 102) is 40 by 2 and cancels; one to (140, 103) is
    // 40 by 3 and is accepted. A plain click gives an empty rectangle and cancels too.
    if (area.width() < kSmallestSide || area.height() < kSmallestSide) {
        m_owner.cancel();
    } else {
        m_owner.finish(area);
    }
}

void AreaSelectionWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_owner.cancel();
    }
}

void AreaSelectionWindow::exposeEvent(QExposeEvent* event) {
    QRasterWindow::exposeEvent(event);
    if (isExposed()) {
        // The window manager does not give a window beside it the keyboard: take it, so
        // Escape arrives whatever window had it.
        requestActivate();
        setKeyboardGrabEnabled(true);
        setMouseGrabEnabled(true);
    }
}

AreaSelection::AreaSelection(WindowSystem& windowSystem, QObject* parent)
    : QObject(parent), m_windowSystem(windowSystem) {}

AreaSelection::~AreaSelection() { closeWindows(); }

void AreaSelection::start(const QImage& desktop, const QRect& desktopArea, const QList<ScreenArea>& screens) {
    if (isActive()) {
        cancel();
    }
    // Read before the windows are shown, since they take the keyboard and would become the active
    // window themselves.
    m_previous = m_windowSystem.activeWindow();
    for (const ScreenArea& screen : screens) {
        // Moves the display's frame into image coordinates. With a desktop starting at x -1920,
        // the display at x 0 is cut from image x 1920.
        const QRect part = screen.frame.toRect().translated(-desktopArea.topLeft());
        auto window = std::make_unique<AreaSelectionWindow>(*this, screen, desktop.copy(part));
        window->show();
        m_windows.push_back(std::move(window));
    }
}

void AreaSelection::cancel() {
    if (!isActive()) {
        return;
    }
    closeWindows();
    emit cancelled();
}

void AreaSelection::finish(const QRect& area) {
    // Closing first means isActive() is already false when slots run, so they can start another
    // selection.
    closeWindows();
    emit selected(area);
}

void AreaSelection::closeWindows() {
    // The windows may be in the middle of their own event handler: delete them afterwards.
    for (auto& window : m_windows) {
        window->setKeyboardGrabEnabled(false);
        window->setMouseGrabEnabled(false);
        window->hide();
    }
    if (!m_windows.empty()) {
        // Needs a window that still exists, so it comes after the grabs are released but before
        // ownership is given up below.
        m_windowSystem.giveKeyboardBack(m_windows.front().get(), m_previous);
    }
    for (auto& window : m_windows) {
        window.release()->deleteLater();
    }
    m_windows.clear();
}

}  // namespace mosk
