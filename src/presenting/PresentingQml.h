#pragma once

#include "QmlServices.h"
#include "Teleprompter.h"

// QML sees the teleprompter as the singleton Teleprompter (module Mosk.Presenting).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::Teleprompter, Teleprompter)

}  // namespace mosk::qml
