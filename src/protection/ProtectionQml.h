#pragma once

#include "CaptureProtection.h"
#include "QmlServices.h"

// QML sees the capture-protection switch as the singleton CaptureProtection (module
// Mosk.Protection).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::CaptureProtection, CaptureProtection)

}  // namespace mosk::qml
