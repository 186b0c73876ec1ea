#pragma once

#include "Preferences.h"
#include "QmlServices.h"

// QML sees the user's settings as the singleton Preferences (module Mosk.Settings).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::Preferences, Preferences)

}  // namespace mosk::qml
