#pragma once

#include "Teleprompter.h"

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// QML sees the teleprompter as the singleton Teleprompter; the instance stays owned by C++
// (the composition root) and lives for the process.
namespace mosk::qml {

struct TeleprompterForeign {
    Q_GADGET
    QML_FOREIGN(mosk::Teleprompter)
    QML_NAMED_ELEMENT(Teleprompter)
    QML_SINGLETON

public:
    static mosk::Teleprompter* create(QQmlEngine*, QJSEngine*) {
        mosk::Teleprompter* teleprompter = &mosk::Teleprompter::shared();
        QJSEngine::setObjectOwnership(teleprompter, QJSEngine::CppOwnership);
        return teleprompter;
    }
};

}  // namespace mosk::qml
