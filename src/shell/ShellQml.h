#pragma once

#include "Navigator.h"
#include "OverlayController.h"
#include "QmlServices.h"

// QML sees each of the shell's services as a singleton of the same name (module Mosk.Shell).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::OverlayController, OverlayController)
MOSK_QML_SINGLETON(mosk::Navigator, Navigator)

}  // namespace mosk::qml
