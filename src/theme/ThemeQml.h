#pragma once

#include "QmlServices.h"
#include "Theme.h"

// QML sees the application's palette as the singleton Theme (module Mosk.Theme).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::Theme, Theme)

}  // namespace mosk::qml
