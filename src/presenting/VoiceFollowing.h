#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

namespace mosk {

// What the teleprompter and the present view need of Follow My Voice: its observable state,
// starting and stopping it, and moving its place in the script. VoiceFollower implements it;
// the teleprompter's tests put a scriptable one in its place. Without one the present view
// shows voice following as off and offers no microphone button. QML sees it as the
// uncreatable type VoiceFollowing of Mosk.Presenting. Main thread only.
class VoiceFollowing : public QObject {
    Q_OBJECT
    Q_PROPERTY(Kind kind READ kind NOTIFY stateChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY stateChanged)
    // Preparing: the status text ("Starting…"); failed: the message; otherwise empty.
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)
    // Preparing with a known progress: hasProgress and progress 0…1.
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    // Failed: whether a settings link can help.
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings NOTIFY stateChanged)
    Q_PROPERTY(double level READ level NOTIFY levelChanged)
    // Whether speech recognition can run here at all: the microphone button is offered only then.
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)

public:
    enum class Kind { Off, Preparing, Listening, Failed };
    Q_ENUM(Kind)

    using QObject::QObject;

    virtual Kind kind() const = 0;
    virtual QString text() const = 0;
    virtual bool hasProgress() const = 0;
    virtual double progress() const = 0;
    virtual bool canOpenSettings() const = 0;
    virtual double level() const = 0;
    virtual bool isAvailable() const = 0;
    // Preparing or listening: every question "is voice following on" asks exactly this.
    bool isActive() const { return kind() == Kind::Preparing || kind() == Kind::Listening; }

    Q_INVOKABLE virtual void start() = 0;
    Q_INVOKABLE virtual void stop() = 0;
    // start() when off or failed, stop() when active (the microphone button).
    Q_INVOKABLE virtual void toggle() = 0;
    // Off when the state is still failed (the status pill's Dismiss).
    Q_INVOKABLE virtual void dismissFailure() = 0;
    // The reader moved by hand or clicked a word: the next results align from `wordIndex`
    // (clamped) and are never judged stale against audio heard before.
    virtual void reanchor(std::int64_t wordIndex) = 0;

signals:
    void stateChanged();
    void levelChanged();
    void isAvailableChanged();
};

}  // namespace mosk
