#pragma once

#include "PrivacyCurtain.h"
#include "QmlServices.h"
#include "ShareSettings.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// QML sees the share settings as the singleton ShareSettings and the curtain's type as
// PrivacyCurtain (module Mosk.Share); the instances stay owned by C++.
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::ShareSettings, ShareSettings)

struct PrivacyCurtainForeign {
    Q_GADGET
    QML_FOREIGN(mosk::PrivacyCurtain)
    QML_NAMED_ELEMENT(PrivacyCurtain)
    QML_UNCREATABLE("The curtain belongs to the application.")
};

}  // namespace mosk::qml
