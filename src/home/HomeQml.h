#pragma once

#include "QmlServices.h"
#include "ShareCheck.h"

// QML sees the share checklist as the singleton ShareCheck (module Mosk.Home).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::ShareCheck, ShareCheck)

}  // namespace mosk::qml
