#pragma once

#include "Teleprompter.h"
#include "VoiceFollowing.h"

#include <QJSEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// QML sees the teleprompter as the singleton Teleprompter; the instance stays owned by C++
// (the composition root) and lives for the process.
namespace mosk::qml {

struct TeleprompterForeign {
    Q_GADGET
    QML_FOREIGN(mosk::Teleprompter)
    QML_NAMED_ELEMENT(Teleprompter)
    QML_SINGLETON

public:
    static mosk::Teleprompter* create(QQmlEngine*, QJSEngine*) {
        mosk::Teleprompter* teleprompter = &mosk::Teleprompter::shared();
        QJSEngine::setObjectOwnership(teleprompter, QJSEngine::CppOwnership);
        return teleprompter;
    }
};

// The type of the teleprompter's voiceFollower, for the present view's controls.
struct VoiceFollowingForeign {
    Q_GADGET
    QML_FOREIGN(mosk::VoiceFollowing)
    QML_NAMED_ELEMENT(VoiceFollowing)
    QML_UNCREATABLE("Provided by the voice follower")
};

}  // namespace mosk::qml
