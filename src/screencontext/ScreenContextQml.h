#pragma once

#include "QmlServices.h"
#include "ScreenContext.h"

// QML sees the screen context as the singleton ScreenContext (module Mosk.ScreenContext).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::ScreenContext, ScreenContext)

}  // namespace mosk::qml
