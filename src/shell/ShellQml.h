#pragma once

#include "Navigator.h"
#include "OverlayController.h"

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// QML sees each of the shell's services as a singleton of the same name (module Mosk.Shell);
// the instance stays owned by C++ and lives for the process.
namespace mosk::qml {

template <typename Service>
Service* sharedForQml(Service& service) {
    QJSEngine::setObjectOwnership(&service, QJSEngine::CppOwnership);
    return &service;
}

struct OverlayControllerForeign {
    Q_GADGET
    QML_FOREIGN(mosk::OverlayController)
    QML_NAMED_ELEMENT(OverlayController)
    QML_SINGLETON

public:
    static mosk::OverlayController* create(QQmlEngine*, QJSEngine*) {
        return sharedForQml(mosk::OverlayController::shared());
    }
};

struct NavigatorForeign {
    Q_GADGET
    QML_FOREIGN(mosk::Navigator)
    QML_NAMED_ELEMENT(Navigator)
    QML_SINGLETON

public:
    static mosk::Navigator* create(QQmlEngine*, QJSEngine*) { return sharedForQml(mosk::Navigator::shared()); }
};

}  // namespace mosk::qml
