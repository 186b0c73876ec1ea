#include "qt/ApplicationEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>

namespace mosk {

ApplicationEvents* ApplicationEvents::instance() {
    static QPointer<ApplicationEvents> instance;
    QCoreApplication* app = QCoreApplication::instance();
    if (instance.isNull() && app != nullptr) {
        instance = new ApplicationEvents(app);
        app->installEventFilter(instance);
    }
    return instance;
}

bool ApplicationEvents::eventFilter(QObject* watched, QEvent* event) {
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
