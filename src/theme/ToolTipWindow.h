#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// The window of a help tooltip: a frameless, unmanaged window that never takes clicks or
// the keyboard, cut to a rounded rectangle (so it is rounded with or without a compositor),
// and placed next to its target where it covers neither the target nor the row the target
// sits in. The QML around it (HelpToolTip) draws the themed content and decides when it
// opens. Main thread only.
class ToolTipWindow : public QQuickWindow {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    static constexpr int kGap = 6;
    // The height of a window's top bar (the overlay's header).
    static constexpr int kBarHeight = 44;

    explicit ToolTipWindow(QWindow* parent = nullptr);

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // Places the window at its target (see frameFor) and shows it; nothing without a target
    // in a shown window.
    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

    // Where a tooltip of `size` goes for a control at `control` in the window `host`, on a
    // screen whose usable area is `area` (all in global pixels), centred on the control:
    // below the host when the control sits at its bottom edge (a compact bar); above the host
    // for a control in its top bar when there is room; else under the control, or above it;
    // never straddling the host's edge; beside the host when nothing else fits; always inside
    // `area` as far as it can be.
    static QRect frameFor(QSize size, const QRect& control, const QRect& host, const QRect& area);

signals:
    void targetChanged();
    void radiusChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyShape();

    QPointer<QQuickItem> m_target;
    QPointer<QWindow> m_host;
    qreal m_radius = 6;
};

}  // namespace mosk
