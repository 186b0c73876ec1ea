#pragma once

#include "QmlServices.h"
#include "hotkeys/HotKeyCenter.h"

// QML sees the hot-key center as the singleton HotKeyCenter (module Mosk.HotKeys).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::HotKeyCenter, HotKeyCenter)

}  // namespace mosk::qml
