/*
 * Paints one of two faces in an 18-unit square and offers the result as a single image or as a
 * multi-size icon. icon() asks image() for each pixel size, and image() scales its painter so that
 * draw() works in the same coordinates at every size.
 */
#include "StatusGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mosk::StatusGlyph {

void draw(QPainter& painter, bool peeking, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (peeking) {
        QPainterPath post;
        post.addRoundedRect(QRectF(2.5, 2, 4.2, 14), 1.4, 1.4);
        painter.drawPath(post);
        // A half disc, its straight edge at x 8.2, and the eye as a hole.
        QPainterPath face;
        face.setFillRule(Qt::OddEvenFill);
        // The disc has radius 5.8 about (8.2, 9). The path starts at its top, (8.2, 3.2), and -180
        // degrees from 90 sweeps clockwise through the right side to (8.2, 14.8); closing the
        // subpath adds the straight edge.
        face.moveTo(8.2, 9 - 5.8);
        face.arcTo(QRectF(8.2 - 5.8, 9 - 5.8, 11.6, 11.6), 90, -180);
        face.closeSubpath();
        face.addEllipse(QRectF(10.45, 6.85, 2.3, 2.3));
        painter.drawPath(face);
    } else {
        QPainterPath face;
        face.setFillRule(Qt::OddEvenFill);
        face.addEllipse(QRectF(2.5, 2.5, 13, 13));
        face.addEllipse(QRectF(5.7, 6.5, 2.2, 2.2));
        face.addEllipse(QRectF(10.1, 6.5, 2.2, 2.2));
        painter.drawPath(face);
    }
    painter.restore();
}

QImage image(bool peeking, int pixels, const QColor& color) {
    QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.scale(pixels / 18.0, pixels / 18.0);
    draw(painter, peeking, color);
    return result;
}

QIcon icon(bool peeking, const QColor& color) {
    QIcon result;
    for (const int pixels : {16, 18, 22, 24, 32, 48, 64}) {
        result.addPixmap(QPixmap::fromImage(image(peeking, pixels, color)));
    }
    return result;
}

}  // namespace mosk::StatusGlyph
