#include "qt/ApplicationEventsQt.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace mosk {

ApplicationEventsQt::ApplicationEventsQt(QObject* parent) : ApplicationEvents(parent) {
    QCoreApplication::instance()->installEventFilter(this);
}

ApplicationEventsQt::~ApplicationEventsQt() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

QPalette ApplicationEventsQt::palette() const { return QGuiApplication::palette(); }

bool ApplicationEventsQt::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
        if (watched == QCoreApplication::instance()) {
            emit paletteChanged();
        }
        break;
    case QEvent::Show:
    case QEvent::PlatformSurface:
        if (watched->isWindowType()) {
            emit windowReady(static_cast<QWindow*>(watched));
        }
        break;
    default:
        break;
    }
    return false;
}

}  // namespace mosk
