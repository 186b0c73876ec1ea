#pragma once

#include "ScreenContext.h"

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// QML sees the screen context as the singleton ScreenContext (module Mosk.ScreenContext); the
// instance stays owned by the composition root.
namespace mosk::qml {

struct ScreenContextForeign {
    Q_GADGET
    QML_FOREIGN(mosk::ScreenContext)
    QML_NAMED_ELEMENT(ScreenContext)
    QML_SINGLETON

public:
    static mosk::ScreenContext* create(QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(&mosk::ScreenContext::shared(), QJSEngine::CppOwnership);
        return &mosk::ScreenContext::shared();
    }
};

}  // namespace mosk::qml
