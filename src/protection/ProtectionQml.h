#pragma once

#include "CaptureProtection.h"

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// QML sees the capture-protection switch as the singleton CaptureProtection (module
// Mosk.Protection); the instance stays owned by C++.
namespace mosk::qml {

struct CaptureProtectionForeign {
    Q_GADGET
    QML_FOREIGN(mosk::CaptureProtection)
    QML_NAMED_ELEMENT(CaptureProtection)
    QML_SINGLETON

public:
    static mosk::CaptureProtection* create(QQmlEngine*, QJSEngine*) {
        mosk::CaptureProtection& protection = mosk::CaptureProtection::shared();
        QJSEngine::setObjectOwnership(&protection, QJSEngine::CppOwnership);
        return &protection;
    }
};

}  // namespace mosk::qml
