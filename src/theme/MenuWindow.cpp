#include "MenuWindow.h"

#include "RoundedShape.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QSurfaceFormat>

#include <algorithm>

namespace mosk {

MenuWindow::MenuWindow(QWindow* parent) : QQuickWindow(parent) {
    QSurfaceFormat surface = format();
    surface.setAlphaBufferSize(8);
    setFormat(surface);
    setColor(Qt::transparent);
    // On X11 a pop-up is an override-redirect window typed as a pop-up menu: unmanaged and
    // above the managed windows. It never takes the focus: the window that has the keyboard
    // keeps it, and the grabs below bring the keys here while the menu is open.
    setFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
}

MenuWindow::~MenuWindow() {
    if (m_open) {
        qApp->removeEventFilter(this);
        release();
    }
}

void MenuWindow::setRadius(qreal radius) {
    if (!qFuzzyCompare(m_radius, radius)) {
        m_radius = radius;
        setMask(rounded::region(size(), m_radius));
        emit radiusChanged();
    }
}

void MenuWindow::popup(QQuickItem* target, QRectF anchor, bool alignRight) {
    QQuickWindow* host = target != nullptr ? target->window() : nullptr;
    if (host == nullptr || !host->isVisible()) {
        return;
    }
    if (m_host != host) {
        if (m_host) {
            disconnect(m_host, nullptr, this, nullptr);
        }
        m_host = host;
        connect(host, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) {
                dismiss();
            }
        });
    }
    m_target = target;
    m_anchor = anchor;
    m_alignRight = alignRight;
    // The press that opened the menu ends over the menu or outside the host: the control
    // that took it lets it go now rather than wait for a release it will never see.
    if (QQuickItem* grabber = host->mouseGrabberItem()) {
        grabber->ungrabMouse();
    }
    if (QScreen* screen = host->screen()) {
        setScreen(screen);
    }
    place();
    if (!m_open) {
        m_open = true;
        qApp->installEventFilter(this);
    }
    show();
    raise();
    // The menu's items see the keys that come here (see eventFilter) without the window
    // becoming the focus window.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(this, &focusIn);
    grab();
}

void MenuWindow::close() {
    if (!m_open) {
        return;
    }
    m_open = false;
    qApp->removeEventFilter(this);
    release();
    QFocusEvent focusOut(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(this, &focusOut);
    hide();
}

void MenuWindow::dismiss() {
    if (m_open) {
        close();
        emit dismissed();
    }
}

QRect MenuWindow::frameFor(QSize size, const QRect& anchor, bool alignRight, const QRect& area) {
    const int width = size.width();
    const int height = size.height();
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    const int left = alignRight ? anchor.x() + anchor.width() - width : anchor.x();
    const int x = std::clamp(left, area.x(), std::max(area.x(), areaRight - width));
    const int below = anchor.y() + anchor.height();
    int y = below;
    if (below + height > areaBottom) {
        const int above = anchor.y() - height;
        y = above >= area.y() ? above : std::max(area.y(), areaBottom - height);
    }
    return {x, y, width, height};
}

void MenuWindow::place() {
    if (!m_target || !m_host) {
        return;
    }
    const QRectF scene = m_target->mapRectToScene(m_anchor);
    const QRect anchor(m_host->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    QScreen* screen = m_host->screen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(anchor.topLeft(), size() * 4);
    setGeometry(frameFor(size(), anchor, m_alignRight, area));
}

void MenuWindow::grab() {
    if (!m_open || m_grabbed || !isExposed()) {
        return;
    }
    // X11 grants a grab only to a window on screen: until it is, exposeEvent tries again.
    m_grabbed = setMouseGrabEnabled(true);
    // A keyboard grab moves the X focus for as long as it lasts, and Qt takes that for the
    // focused window losing the keyboard (a Quick Note panel would close). So while a window
    // of ours has the keyboard, its keys come here through eventFilter; the keyboard is
    // grabbed only while another program has it.
    if (QGuiApplication::focusWindow() == nullptr) {
        m_keyboardGrabbed = setKeyboardGrabEnabled(true);
    }
}

void MenuWindow::release() {
    if (m_grabbed) {
        setMouseGrabEnabled(false);
        m_grabbed = false;
    }
    if (m_keyboardGrabbed) {
        setKeyboardGrabEnabled(false);
        m_keyboardGrabbed = false;
    }
}

void MenuWindow::setKeyTarget(QQuickItem* target) {
    if (m_keyTarget != target) {
        m_keyTarget = target;
        emit keyTargetChanged();
    }
}

bool MenuWindow::event(QEvent* event) {
    // The window is never the focus window on X11, so none of its items has the active
    // focus: its keys go straight to the item that handles them.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && m_keyTarget) {
        QCoreApplication::sendEvent(m_keyTarget, event);
        return true;
    }
    // Another window becoming the focus window leaves the open menu's items the keys that
    // come here (see eventFilter).
    if (event->type() == QEvent::FocusOut && m_open) {
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!QRectF(QPointF(0, 0), size()).contains(press->position())) {
            event->accept();
            dismiss();
            return true;
        }
    }
    return QQuickWindow::event(event);
}

bool MenuWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys for another of our windows (the one with the keyboard) are the menu's.
        if (watched != this && watched->isWindowType()) {
            QCoreApplication::sendEvent(this, event);
            return true;
        }
        break;
    case QEvent::ShortcutOverride: {
        // No shortcut of another window fires while the menu is open: its key comes here.
        const auto* item = qobject_cast<QQuickItem*>(watched);
        const QWindow* window = item != nullptr ? item->window() : qobject_cast<QWindow*>(watched);
        if (window != this) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // Without a pointer grab (a server that refused it), a press in another of our
        // windows still closes the menu.
        if (watched != this && watched->isWindowType() && !m_grabbed) {
            dismiss();
        }
        break;
    default:
        break;
    }
    return QQuickWindow::eventFilter(watched, event);
}

void MenuWindow::exposeEvent(QExposeEvent* event) {
    QQuickWindow::exposeEvent(event);
    grab();
}

void MenuWindow::resizeEvent(QResizeEvent* event) {
    QQuickWindow::resizeEvent(event);
    setMask(rounded::region(size(), m_radius));
    if (m_open) {
        place();
    }
}

}  // namespace mosk
