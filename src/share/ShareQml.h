#pragma once

#include "PrivacyCurtain.h"
#include "QmlServices.h"
#include "ShareSettings.h"
#include "ShareTarget.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// QML sees the share settings and the share policy as the singletons ShareSettings and
// ShareTarget, and the curtain's type as PrivacyCurtain (module Mosk.Share); the instances stay
// owned by C++.
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::ShareSettings, ShareSettings)
MOSK_QML_SINGLETON(mosk::ShareTarget, ShareTarget)

struct PrivacyCurtainForeign {
    Q_GADGET
    QML_FOREIGN(mosk::PrivacyCurtain)
    QML_NAMED_ELEMENT(PrivacyCurtain)
    QML_UNCREATABLE("The curtain belongs to the application.")
};

}  // namespace mosk::qml
