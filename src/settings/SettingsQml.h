#pragma once

#include "Preferences.h"

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// QML sees the user's settings as the singleton Preferences (module Mosk.Settings); the
// instance stays owned by C++.
namespace mosk::qml {

struct PreferencesForeign {
    Q_GADGET
    QML_FOREIGN(mosk::Preferences)
    QML_NAMED_ELEMENT(Preferences)
    QML_SINGLETON

public:
    static mosk::Preferences* create(QQmlEngine*, QJSEngine*) {
        mosk::Preferences& preferences = mosk::Preferences::shared();
        QJSEngine::setObjectOwnership(&preferences, QJSEngine::CppOwnership);
        return &preferences;
    }
};

}  // namespace mosk::qml
