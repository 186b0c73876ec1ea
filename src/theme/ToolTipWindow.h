#pragma once

#include <QList>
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
    // How far from its control a tooltip may be pushed by the neighbours before the places
    // beside the host are tried.
    static constexpr int kReach = 2 * kBarHeight;

    explicit ToolTipWindow(QWindow* parent = nullptr);

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    // Places the window at its target (see frameFor) and shows it; nothing without a target
    // in a shown window. A target's window that draws around what it shows (a shadow) tells
    // how far with a `contentMargins` property (QMargins); the host is what lies inside them.
    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

    // Where a tooltip of `size` goes for a control at `control` in the window `host`, on a
    // screen whose usable area is `area`, where `neighbours` are the other controls of the
    // host (all in global pixels). Centred on the control (over the host, moved in as far as
    // it takes to lie whole inside it, kGap from its sides), it covers neither the control nor a neighbour, never
    // lies across the host's edge and stays inside `area`, trying in turn: below the host when the control
    // sits at its bottom edge (a compact bar); above the host for a control in its top bar;
    // under the control, past the neighbours right below it; above the control likewise
    // (never straddling the host's edge); beside the host, left then right; under or above
    // the control however far the neighbours push it. When nothing is clear, under the
    // control.
    static QRect frameFor(QSize size, const QRect& control, const QRect& host, const QRect& area,
                          const QList<QRect>& neighbours = {});
    // The controls of `window` other than `control` (and its own parts and the items around
    // it): the visible, enabled items that take presses or taps, without the scrolling
    // areas, as far as they are not clipped away, in global pixels.
    static QList<QRect> neighboursOf(const QQuickWindow& window, const QQuickItem& control);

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
