/*
 * Describes the displays and the pointer through Qt alone, reading them afresh at each call, and
 * forwards Qt's added and removed displays as screensChanged. The QGuiApplication must exist
 * before construction, because the constructor connects to it.
 */
#include "null/NullScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace mosk {

NullScreens::NullScreens(QObject* parent) : Screens(parent) {
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &Screens::screensChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &Screens::screensChanged);
}

QList<ScreenArea> NullScreens::screens() const {
    QList<ScreenArea> areas;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRectF frame = screen->geometry();
        areas.append({screen->name(), frame, frame});
    }
    return areas;
}

QPointF NullScreens::pointerPosition() const { return QCursor::pos(); }

}  // namespace mosk
