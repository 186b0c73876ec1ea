#pragma once

// Readable GoogleTest output for the Qt values the tests compare.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const QRectF& r) {
    return out << '(' << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ')';
}
inline std::ostream& operator<<(std::ostream& out, const QSizeF& s) { return out << s.width() << " x " << s.height(); }
inline std::ostream& operator<<(std::ostream& out, const QPointF& p) {
    return out << '(' << p.x() << ", " << p.y() << ')';
}
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
