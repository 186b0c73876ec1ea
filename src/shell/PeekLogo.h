#pragma once

#include <QHash>
#include <QImage>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

class QPainter;

namespace mosk {

// The product's animated mark, drawn in code: a yellow face slides out from behind a light
// wall, blinks and slides back, in a loop of 3.6 s. Every instance shows the same moment of
// the loop, computed from the wall clock, and not at all while `running` is false (the
// overlay is hidden) or the item is invisible; on resuming it continues at the clock's
// current phase.
//
// The mark is small and the loop repeats, so it is cheap to keep on screen: the loop is cut
// into frames of 1/30 s, each pose placed on a half device pixel, and each distinct pose is
// drawn once into an image that later frames reuse. The item wakes and repaints only when
// the shown image changes (about 8 times a second on average at 20 points; never while the
// face rests), and then repaints only its own pixels.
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
    static constexpr int kFramesPerSecond = 30;
    static constexpr int kFramesPerLoop = 108;  // 3.6 s at 30 frames a second

    // One stretch of the loop that shows one image: from `start` seconds into the loop up to
    // the next step's start (or the loop's end).
    struct Step {
        double start = 0;
        Pose pose;  // placed on a half device pixel
        quint64 key = 0;  // equal keys draw equal images
    };
    // The loop's steps for a mark `deviceSide` device pixels wide: consecutive frames whose
    // placed poses are equal form one step. Never empty; the first step starts at 0.
    static std::vector<Step> steps(int deviceSide);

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
    bool isTicking() const { return m_ticking; }

    // Shows the pose of `seconds`; the frame timer calls it with the clock.
    void tick(double seconds);
    double shownSeconds() const { return m_seconds; }
    // How many times the shown image changed, and how many poses were drawn into images.
    int repaints() const { return m_repaints; }
    int drawnPoses() const { return m_drawnPoses; }
    // Milliseconds from the shown moment to the next change of image while ticking.
    int nextChangeMs() const { return m_nextChangeMs; }

    void paint(QPainter* painter) override;

signals:
    void sizeChanged();
    void runningChanged();
    void tickingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void updateTimer();
    int deviceSide() const;
    const std::vector<Step>& currentSteps();

    qreal m_size = 20;
    bool m_running = true;
    bool m_ticking = false;
    double m_seconds = 0;
    QTimer m_timer;

    int m_stepsSide = 0;  // the device side m_steps and m_images were made for
    std::vector<Step> m_steps;
    QHash<quint64, QImage> m_images;
    quint64 m_shownKey = 0;
    bool m_shownValid = false;
    int m_repaints = 0;
    int m_drawnPoses = 0;
    int m_nextChangeMs = 0;
};

}  // namespace mosk
