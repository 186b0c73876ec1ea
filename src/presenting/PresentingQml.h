#pragma once

#include "QmlServices.h"
#include "Teleprompter.h"
#include "VoiceFollowing.h"

#include <QtQml/qqmlregistration.h>

// QML sees the teleprompter as the singleton Teleprompter (module Mosk.Presenting).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::Teleprompter, Teleprompter)

// The type of the teleprompter's voiceFollower, for the present view's controls.
struct VoiceFollowingForeign {
    Q_GADGET
    QML_FOREIGN(mosk::VoiceFollowing)
    QML_NAMED_ELEMENT(VoiceFollowing)
    QML_UNCREATABLE("Provided by the voice follower")
};

}  // namespace mosk::qml
