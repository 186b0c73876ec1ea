#pragma once

#include "ControlMode.h"
#include "QmlServices.h"
#include "ShortcutRecording.h"

// QML sees Control Mode and the shortcut recording as the singletons ControlMode and
// ShortcutRecording (module Mosk.ControlMode).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::ControlMode, ControlMode)
MOSK_QML_SINGLETON(mosk::ShortcutRecording, ShortcutRecording)

}  // namespace mosk::qml
