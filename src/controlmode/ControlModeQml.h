#pragma once

#include "ControlMode.h"
#include "ShortcutRecording.h"

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// QML sees Control Mode and the shortcut recording as the singletons ControlMode and
// ShortcutRecording (module Mosk.ControlMode); the instances stay owned by the composition root.
namespace mosk::qml {

struct ControlModeForeign {
    Q_GADGET
    QML_FOREIGN(mosk::ControlMode)
    QML_NAMED_ELEMENT(ControlMode)
    QML_SINGLETON

public:
    static mosk::ControlMode* create(QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(&mosk::ControlMode::shared(), QJSEngine::CppOwnership);
        return &mosk::ControlMode::shared();
    }
};

struct ShortcutRecordingForeign {
    Q_GADGET
    QML_FOREIGN(mosk::ShortcutRecording)
    QML_NAMED_ELEMENT(ShortcutRecording)
    QML_SINGLETON

public:
    static mosk::ShortcutRecording* create(QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(&mosk::ShortcutRecording::shared(), QJSEngine::CppOwnership);
        return &mosk::ShortcutRecording::shared();
    }
};

}  // namespace mosk::qml
