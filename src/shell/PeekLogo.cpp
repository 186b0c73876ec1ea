#include "PeekLogo.h"

#include <QDateTime>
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
        pose.faceX = 280 + 220 * (1 + 2.6 * u * u * u + 1.6 * u * u);
    } else if (t < 1.4) {
        pose.faceX = 500;
    } else if (t < 1.64) {
        pose.faceX = 500;
        pose.blink = std::sin(std::numbers::pi * (t - 1.4) / 0.24);
    } else if (t < 2.4) {
        pose.faceX = 500;
    } else if (t < 3.0) {
        const double v = (t - 2.4) / (3.0 - 2.4);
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
    m_timer.setInterval(kFrameIntervalMs);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(clockSeconds()); });
    m_seconds = clockSeconds();
    updateTimer();
}

double PeekLogo::clockSeconds() {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - kReferenceDateOffset;
}

void PeekLogo::setSize(qreal size) {
    if (qFuzzyCompare(size, m_size))
        return;
    m_size = size;
    setImplicitSize(size, size);
    QQuickItem::setSize(QSizeF(size, size));
    emit sizeChanged();
    update();
}

void PeekLogo::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
    updateTimer();
}

void PeekLogo::tick(double seconds) {
    m_seconds = seconds;
    update();
}

void PeekLogo::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateTimer();
}

void PeekLogo::updateTimer() {
    const bool wanted = m_running && isVisible() && window() != nullptr;
    if (wanted == m_timer.isActive())
        return;
    if (wanted) {
        // The first frame after a pause shows the clock's moment, not the one it stopped at.
        tick(clockSeconds());
        m_timer.start();
    } else {
        m_timer.stop();
    }
    emit tickingChanged();
}

void PeekLogo::paint(QPainter* painter) { draw(*painter, Pose::at(m_seconds), std::min(width(), height())); }

double PeekLogo::Pose::eyeHeight() const { return std::max(8.0, (1 - blink) * 48); }

void PeekLogo::draw(QPainter& painter, const Pose& pose, qreal side) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(side / kDesignSide, side / kDesignSide);

    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, kDesignSide, kDesignSide), kCornerRadius, kCornerRadius);
    painter.setClipPath(square);

    QLinearGradient background(0, 0, 0, kDesignSide);
    background.setColorAt(0, rgb(38, 42, 49));
    background.setColorAt(1, rgb(22, 24, 28));
    painter.fillPath(square, background);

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
    painter.fillRect(QRectF(0, 0, 400, kDesignSide), wall);

    painter.strokePath(square, QPen(QColor(0, 0, 0, 26), 4));
    painter.restore();
}

}  // namespace mosk
