#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// The window of a kit menu (ThemedMenu): an unmanaged pop-up window above every other window,
// cut to a rounded rectangle, that never takes the focus from the window that has it. While
// it is shown it holds the pointer and the keyboard, as X11 menus do: a press anywhere
// outside it, in our windows or in another program's, closes it (and goes no further), and
// every key comes to it, whichever window has the keyboard. Once it closes, the keyboard is
// where it was: nothing moved it. The QML in it draws the entries and handles
// the keys. Main thread only.
class MenuWindow : public QQuickWindow {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // The item that gets the keys that come to the menu (its Keys handle them).
    Q_PROPERTY(QQuickItem* keyTarget READ keyTarget WRITE setKeyTarget NOTIFY keyTargetChanged)

public:
    explicit MenuWindow(QWindow* parent = nullptr);
    ~MenuWindow() override;

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QQuickItem* keyTarget() const { return m_keyTarget; }
    void setKeyTarget(QQuickItem* target);

    // Shows the menu under `anchor` (a rectangle in `target`'s coordinates: the control the
    // menu belongs to, or an empty one at the point of a click), its left edge on the
    // anchor's left, or its right edge on the anchor's right when `alignRight`. Nothing
    // without a target in a shown window.
    Q_INVOKABLE void popup(QQuickItem* target, QRectF anchor, bool alignRight);
    // Hides the menu and lets the pointer and the keyboard go.
    Q_INVOKABLE void close();

    // Where a menu of `size` goes for `anchor` (global pixels) on a screen whose usable area
    // is `area`: below the anchor, else above it, else as low as it fits; left-aligned with
    // it (right-aligned when `alignRight`) as far as the area allows.
    static QRect frameFor(QSize size, const QRect& anchor, bool alignRight, const QRect& area);

signals:
    void radiusChanged();
    void keyTargetChanged();
    // The menu closed by itself: a press outside it, or the window it belongs to went away.
    void dismissed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void grab();
    void release();
    void dismiss();

    QPointer<QQuickItem> m_target;
    QPointer<QQuickItem> m_keyTarget;
    QPointer<QWindow> m_host;
    QRectF m_anchor;
    bool m_alignRight = false;
    bool m_open = false;
    // The pointer is grabbed, and the keyboard (see grab()).
    bool m_grabbed = false;
    bool m_keyboardGrabbed = false;
    qreal m_radius = 8;
};

}  // namespace mosk
