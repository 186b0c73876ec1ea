#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// What the teleprompter and the present view need of Follow My Voice: its observable state,
// starting and stopping it, and moving its place in the script. The voice follower derives
// from this; without one the present view shows voice following as off and unavailable.
// Main thread only.
class VoiceFollowing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the voice follower")
    Q_PROPERTY(Phase phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY stateChanged)
    // preparing: the status text ("Starting…"); failed: the message; otherwise empty.
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)
    // preparing: 0…1, or -1 while the progress is unknown; otherwise -1.
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    // failed: whether a settings link can help.
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings NOTIFY stateChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    // Whether speech recognition can run on this machine at all (the microphone button is
    // offered only then).
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)

public:
    enum class Phase { Preparing, Failed, Off, Listening };
    Q_ENUM(Phase)

    using QObject::QObject;

    virtual Phase phase() const = 0;
    virtual QString statusText() const = 0;
    virtual double progress() const = 0;
    virtual bool canOpenSettings() const = 0;
    virtual double level() const = 0;
    virtual bool isAvailable() const = 0;
    // Preparing or listening.
    bool isActive() const { return phase() == Phase::Preparing || phase() == Phase::Listening; }

    Q_INVOKABLE virtual void start() = 0;
    Q_INVOKABLE virtual void stop() = 0;
    // The status pill's Dismiss: off when still failed.
    Q_INVOKABLE virtual void dismissFailure() = 0;
    // Listens on from word `wordIndex` (clamped): the matcher moves there and forgets the
    // words heard before, and results heard before now are no longer judged stale.
    virtual void jump(int wordIndex) = 0;

signals:
    void stateChanged();
    void levelChanged();
    void isAvailableChanged();
};

}  // namespace mosk
