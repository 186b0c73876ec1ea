#pragma once

#include "PrivacyCurtain.h"
#include "ShareSettings.h"
#include "SharedInstance.h"

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// QML sees the share settings as the singleton ShareSettings and the curtain's type as
// PrivacyCurtain (module Mosk.Share); the instances stay owned by C++.
namespace mosk::qml {

struct ShareSettingsForeign {
    Q_GADGET
    QML_FOREIGN(mosk::ShareSettings)
    QML_NAMED_ELEMENT(ShareSettings)
    QML_SINGLETON

public:
    static mosk::ShareSettings* create(QQmlEngine*, QJSEngine*) {
        mosk::ShareSettings& settings = mosk::SharedInstance<mosk::ShareSettings>::get();
        QJSEngine::setObjectOwnership(&settings, QJSEngine::CppOwnership);
        return &settings;
    }
};

struct PrivacyCurtainForeign {
    Q_GADGET
    QML_FOREIGN(mosk::PrivacyCurtain)
    QML_NAMED_ELEMENT(PrivacyCurtain)
    QML_UNCREATABLE("The curtain belongs to the application.")
};

}  // namespace mosk::qml
