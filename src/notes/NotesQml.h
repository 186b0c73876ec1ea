#pragma once

#include "NotesLibrary.h"
#include "QmlServices.h"
#include "TabStore.h"

// QML sees the notes library and the tab store as singletons of the same names (module
// Mosk.Notes).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::NotesLibrary, NotesLibrary)
MOSK_QML_SINGLETON(mosk::TabStore, TabStore)

}  // namespace mosk::qml
