#pragma once

#include "PrivacyCurtain.h"
#include "QmlServices.h"
#include "SafeShare.h"
#include "ShareChoices.h"
#include "SharePreview.h"
#include "ShareSettings.h"
#include "ShareTarget.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// QML sees the share settings, the share policy, the "Quib" window engine and the live preview
// as the singletons ShareSettings, ShareTarget, SafeShare and SharePreview, and the curtain's
// type as PrivacyCurtain (module Mosk.Share); the instances stay owned by C++.
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::ShareSettings, ShareSettings)
MOSK_QML_SINGLETON(mosk::ShareTarget, ShareTarget)
MOSK_QML_SINGLETON(mosk::SafeShare, SafeShare)
MOSK_QML_SINGLETON(mosk::SharePreview, SharePreview)
MOSK_QML_SINGLETON(mosk::ShareChoices, ShareChoices)

struct PrivacyCurtainForeign {
    Q_GADGET
    QML_FOREIGN(mosk::PrivacyCurtain)
    QML_NAMED_ELEMENT(PrivacyCurtain)
    QML_UNCREATABLE("The curtain belongs to the application.")
};

}  // namespace mosk::qml
