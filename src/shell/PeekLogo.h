#pragma once

#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace mosk {

// The product's animated mark, drawn in code: a yellow face slides out from behind a light
// wall, blinks and slides back, in a loop of 3.6 s. Every instance shows the same moment of
// the loop, computed from the wall clock. It redraws at most 30 times a second, and not at
// all while `running` is false (the overlay is hidden) or the item is invisible; on resuming
// it continues at the clock's current phase.
//
// Main thread only.
class PeekLogo : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(bool ticking READ isTicking NOTIFY tickingChanged)

public:
    // One moment of the loop, in the 824 x 824 design space (origin top left, y down).
    struct Pose {
        double faceX = 280;  // the face's centre lies at faceX - 100
        double blink = 0;    // 0 open ... 1 shut

        // The pose `seconds` after the clock's reference date (1 January 2001, 00:00 UTC).
        static Pose at(double seconds);
        // Height of each eye in design units: 48 open, never below 8 (a shut eye is a bar).
        double eyeHeight() const;
    };

    static constexpr double kLoopSeconds = 3.6;
    static constexpr double kDesignSide = 824;
    static constexpr int kFrameIntervalMs = 1000 / 30;

    explicit PeekLogo(QQuickItem* parent = nullptr);

    // Draws `pose` into `painter`, scaled so the design space fills a square of `side` points
    // at the painter's origin.
    static void draw(QPainter& painter, const Pose& pose, qreal side);
    // Seconds since 1 January 2001, 00:00 UTC, now.
    static double clockSeconds();

    qreal size() const { return m_size; }
    void setSize(qreal size);
    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    bool isTicking() const { return m_timer.isActive(); }

    // Shows the pose of `seconds`; the frame timer calls it with the clock.
    void tick(double seconds);
    double shownSeconds() const { return m_seconds; }

    void paint(QPainter* painter) override;

signals:
    void sizeChanged();
    void runningChanged();
    void tickingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void updateTimer();

    qreal m_size = 20;
    bool m_running = true;
    double m_seconds = 0;
    QTimer m_timer;
};

}  // namespace mosk
