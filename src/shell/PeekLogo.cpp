/*
 * Paints a face that slides out from behind a wall, blinks and slides back, in a loop timed by the
 * system clock. steps() cuts the loop into stretches that look the same at a given pixel size.
 * tick() finds the stretch for a moment, asks for a repaint only if its picture differs from the
 * one shown, and sets a single-shot timer for the next change. paint() finds the stretch again
 * from the moment tick() stored and draws it from a cache of images. Both go through
 * currentSteps(), which drops stretches and images when the pixel size changes.
 */
#include "PeekLogo.h"

#include <QDateTime>
#include <QQuickWindow>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mosk {

namespace {

// Seconds from the Unix epoch to 1 January 2001, 00:00 UTC.
constexpr double kReferenceDateOffset = 978307200.0;

constexpr qreal kCornerRadius = 185;

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

}  // namespace

PeekLogo::Pose PeekLogo::Pose::at(double seconds) {
    // std::fmod keeps the sign of `seconds`: a negative time falls in the first row.
    const double t = std::fmod(seconds, kLoopSeconds);
    Pose pose;
    if (t < 0.4) {
        pose.faceX = 280;
    } else if (t < 1.0) {
        const double u = (t - 0.4) / 0.6 - 1;
        // u runs from -1 to 0. The bracket is 0 at the start (280) and 1 at the end (500), and
        // peaks near 1.09 at u = -0.41, so the face overshoots to about 520 and settles back.
        pose.faceX = 280 + 220 * (1 + 2.6 * u * u * u + 1.6 * u * u);
    } else if (t < 1.4) {
        pose.faceX = 500;
    } else if (t < 1.64) {
        pose.faceX = 500;
        // Half a sine wave: 0 at 1.4 s, 1 at 1.52 s when the eyes are shut, and back to 0 at 1.64
        // s.
        pose.blink = std::sin(std::numbers::pi * (t - 1.4) / 0.24);
    } else if (t < 2.4) {
        pose.faceX = 500;
    } else if (t < 3.0) {
        const double v = (t - 2.4) / (3.0 - 2.4);
        // The cube makes the face leave slowly and then speed up: halfway through, at 2.7 s, it
        // has moved only 27.5 of the 220 units.
        pose.faceX = 500 - 220 * v * v * v;
    } else {
        pose.faceX = 280;
    }
    return pose;
}

PeekLogo::PeekLogo(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
    setAcceptedMouseButtons(Qt::NoButton);
    m_timer.setSingleShot(true);
    // Qt's default coarse timers may be off by about 5%, enough to fire ahead of the change tick()
    // aimed at.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(clockSeconds()); });
    m_seconds = clockSeconds();
    updateTimer();
}

double PeekLogo::clockSeconds() {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
}

std::vector<PeekLogo::Step> PeekLogo::steps(int deviceSide) {
    // Half a device pixel, in design units. The face is placed relative to its fully-out
    // position and the eyes are placed only while blinking, so the poses the mark rests in
    // are drawn exactly.
    const double unit = kDesignSide / (2.0 * std::max(1, deviceSide));
    std::vector<Step> result;
    for (int frame = 0; frame < kFramesPerLoop; ++frame) {
        const double start = static_cast<double>(frame) / kFramesPerSecond;
        Pose pose = Pose::at(start);
        const auto faceStep = static_cast<qint32>(std::lround((pose.faceX - 500) / unit));
        pose.faceX = 500 + faceStep * unit;
        // -1 stands for not blinking. A real step cannot be negative, as the eye height is at
        // least 8.
        qint32 eyeStep = -1;
        if (pose.blink > 0) {
            eyeStep = static_cast<qint32>(std::lround(pose.eyeHeight() / unit));
            // Turns the rounded height back into the blink that eyeHeight() maps to it: 24 gives
            // 0.5. The clamp undoes rounding beyond either end.
            pose.blink = 1 - std::clamp(eyeStep * unit, 8.0, 48.0) / 48;
        }
        // Both counts can be negative. Going through quint32 first keeps a negative eyeStep from
        // filling the upper half with ones and wiping out the face's part.
        const quint64 key = (static_cast<quint64>(static_cast<quint32>(faceStep)) << 32) | static_cast<quint32>(eyeStep);
        // Only neighbours are merged. A pose that returns later in the loop gets its own step with
        // the same key, and so shares the cached image.
        if (result.empty() || result.back().key != key)
            result.push_back(Step{start, pose, key});
    }
    return result;
}

void PeekLogo::setSize(qreal size) {
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    QQuickItem::setSize(QSizeF(size, size));
    emit sizeChanged();
    // Forces a repaint even if the key stays the same; the moment shown does not change.
    m_shownValid = false;
    tick(m_seconds);
}

void PeekLogo::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
    updateTimer();
}

int PeekLogo::deviceSide() const {
    // Before the item has a geometry, the requested size stands in. A side of 24 at ratio 1.5
    // gives 36.
    const qreal side = width() > 0 && height() > 0 ? std::min(width(), height()) : m_size;
    const qreal ratio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
    return std::max(1, static_cast<int>(std::lround(side * ratio)));
}

const std::vector<PeekLogo::Step>& PeekLogo::currentSteps() {
    const int side = deviceSide();
    // Keys count in half device pixels of one particular side, so the images and the shown key
    // mean nothing for another.
    if (side != m_stepsSide || m_steps.empty()) {
        m_stepsSide = side;
        m_steps = steps(side);
        m_images.clear();
        m_shownValid = false;
    }
    return m_steps;
}

namespace {

// The step shown `t` seconds into the loop (a negative time shows the first).
std::size_t stepAt(const std::vector<PeekLogo::Step>& steps, double t) {
    std::size_t index = 0;
    // Relies on steps being in order of start; the last one lasts until the loop ends.
    while (index + 1 < steps.size() && steps[index + 1].start <= t)
        ++index;
    return index;
}

double loopPhase(double seconds) { return std::max(0.0, std::fmod(seconds, PeekLogo::kLoopSeconds)); }

}  // namespace

void PeekLogo::tick(double seconds) {
    m_seconds = seconds;
    const std::vector<Step>& loop = currentSteps();
    const double t = loopPhase(seconds);
    const std::size_t index = stepAt(loop, t);
    const quint64 key = loop[index].key;
    if (!m_shownValid || key != m_shownKey) {
        m_shownKey = key;
        m_shownValid = true;
        ++m_repaints;
        update();
    }

    // The next step that shows another image, possibly in the next round of the loop.
    double next = kLoopSeconds;
    for (std::size_t ahead = 1; ahead <= loop.size(); ++ahead) {
        const std::size_t j = (index + ahead) % loop.size();
        if (loop[j].key != key) {
            // A position past the end belongs to the next round: from index 8 of 10, three ahead
            // is step 1, one loop later. If no step has another key, the wait runs to the end of
            // the loop.
            next = loop[j].start + (index + ahead >= loop.size() ? kLoopSeconds : 0);
            break;
        }
    }
    // One millisecond late rather than early: a wake before the change would find nothing
    // to do and have to wake again.
    m_nextChangeMs = std::max(1, static_cast<int>(std::ceil((next - t) * 1000)) + 1);
    if (m_ticking)
        m_timer.start(m_nextChangeMs);
}

void PeekLogo::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    // Both events can change what updateTimer() tests, isVisible() and window().
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateTimer();
    if (change == ItemDevicePixelRatioHasChanged && m_ticking)
        tick(m_seconds);
}

void PeekLogo::updateTimer() {
    const bool wanted = m_running && isVisible() && window() != nullptr;
    if (wanted == m_ticking)
        return;
    // Must be set before tick(), which starts the timer only while this is true.
    m_ticking = wanted;
    if (wanted) {
        // The first frame after a pause shows the clock's moment, not the one it stopped at.
        tick(clockSeconds());
    } else {
        m_timer.stop();
    }
    emit tickingChanged();
}

void PeekLogo::paint(QPainter* painter) {
    // Has to come before the lookup, since it may empty m_images and set m_stepsSide.
    const std::vector<Step>& loop = currentSteps();
    const Step& step = loop[stepAt(loop, loopPhase(m_seconds))];
    auto image = m_images.constFind(step.key);
    if (image == m_images.constEnd()) {
        const int side = m_stepsSide;
        const qreal ratio = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
        QImage drawn(side, side, QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        QPainter imagePainter(&drawn);
        // With the ratio set on the image, the painter works in logical units: 36 pixels at 1.5
        // are drawn as 24.
        draw(imagePainter, step.pose, side / ratio);
        imagePainter.end();
        ++m_drawnPoses;
        image = m_images.insert(step.key, drawn);
    }
    const qreal side = std::min(width(), height());
    // In an item that is not square, the mark keeps to the top left.
    painter->drawImage(QRectF(0, 0, side, side), *image);
}

double PeekLogo::Pose::eyeHeight() const { return std::max(8.0, (1 - blink) * 48); }

void PeekLogo::draw(QPainter& painter, const Pose& pose, qreal side) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(side / kDesignSide, side / kDesignSide);

    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, kDesignSide, kDesignSide), kCornerRadius, kCornerRadius);
    // The clip also rounds the corners of the wall, which is filled as a plain rectangle.
    painter.setClipPath(square);

    QLinearGradient background(0, 0, 0, kDesignSide);
    background.setColorAt(0, rgb(38, 42, 49));
    background.setColorAt(1, rgb(22, 24, 28));
    painter.fillPath(square, background);

    // c is the middle of the face. At faceX 280 the circle spans -25 to 385, all behind the 400
    // wide wall; at 500 it spans 195 to 605, so its right half shows.
    const double c = pose.faceX - 100;
    const QColor ink = rgb(22, 24, 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(rgb(255, 194, 58));
    painter.drawEllipse(QRectF(c - 205, 225, 410, 410));

    const double eyeHeight = pose.eyeHeight();
    painter.setBrush(ink);
    painter.drawEllipse(QRectF(c + 78 - 24, 390 - eyeHeight / 2, 48, eyeHeight));
    painter.drawEllipse(QRectF(c + 142 - 24, 390 - eyeHeight / 2, 48, eyeHeight));

    QPainterPath mouth(QPointF(c + 60, 500));
    mouth.quadTo(QPointF(c + 92, 524), QPointF(c + 124, 500));
    QPen mouthPen(ink, 16, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    mouthPen.setMiterLimit(10);
    painter.strokePath(mouth, mouthPen);

    QLinearGradient wall(0, 0, 0, kDesignSide);
    wall.setColorAt(0, rgb(247, 243, 236));
    wall.setColorAt(1, rgb(233, 227, 217));
    // Painted after the face, because covering it is what hides it.
    painter.fillRect(QRectF(0, 0, 400, kDesignSide), wall);

    // The pen is centred on the outline and the clip cuts off its outer half, leaving 2 of its 4
    // units.
    painter.strokePath(square, QPen(QColor(0, 0, 0, 26), 4));
    painter.restore();
}

}  // namespace mosk
