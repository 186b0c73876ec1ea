#pragma once

#include "ShareCheck.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace mosk {

// Where the "Quib" window stands, for the mode panel of the home screen: one mode derived from
// what is shared, the engine's state and whether the desktop lets the window copy the screen,
// and the title, badge, tint and sentence of that mode. It keeps no memory: every change of an
// input recomputes everything. The view supplies the inputs (the home screen binds them to the
// share policy and the engine). Main thread only.
class QuibModeState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Mode and Tint share key names: QML names them with their enum (QuibModeState.Mode.On).
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(mosk::ShareTarget::Kind target READ target WRITE setTarget NOTIFY changed)
    Q_PROPERTY(bool isBeingShared READ isBeingShared WRITE setBeingShared NOTIFY changed)
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY changed)
    Q_PROPERTY(bool isStarting READ isStarting WRITE setStarting NOTIFY changed)
    Q_PROPERTY(bool hasScreenRecording READ hasScreenRecording WRITE setHasScreenRecording NOTIFY changed)
    // Runs always (true) or during calls (false).
    Q_PROPERTY(bool runsAlways READ runsAlways WRITE setRunsAlways NOTIFY changed)

    Q_PROPERTY(mosk::QuibModeState::Mode mode READ mode NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(mosk::QuibModeState::Tint tint READ tint NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)

public:
    enum class Mode { Ready, Starting, On, BeingShared, EntireScreen, NeedsPermission };
    Q_ENUM(Mode)
    // The colour of the badge text and, past `starting`, of the badge fill and the border.
    enum class Tint { Secondary, On, Live, Warning };
    Q_ENUM(Tint)

    struct Inputs {
        ShareCheck::Target target = ShareCheck::Target::None;
        bool isBeingShared = false;
        bool isOn = false;
        bool isStarting = false;
        bool hasScreenRecording = true;
        bool runsAlways = false;
    };

    struct Presentation {
        QString title;
        QString badge;  // empty: none
        Tint tint = Tint::Secondary;
        QString subtitle;

        friend bool operator==(const Presentation&, const Presentation&) = default;
    };

    using QObject::QObject;

    // The first rule that holds: an entire-screen share or capture, being shared, on,
    // starting, no screen copying, else ready.
    static Mode modeOf(const Inputs& inputs);
    static Presentation present(Mode mode, const Inputs& inputs);

    ShareCheck::Target target() const { return m_inputs.target; }
    bool isBeingShared() const { return m_inputs.isBeingShared; }
    bool isOn() const { return m_inputs.isOn; }
    bool isStarting() const { return m_inputs.isStarting; }
    bool hasScreenRecording() const { return m_inputs.hasScreenRecording; }
    bool runsAlways() const { return m_inputs.runsAlways; }
    void setTarget(ShareCheck::Target target) { set(&Inputs::target, target); }
    void setBeingShared(bool on) { set(&Inputs::isBeingShared, on); }
    void setOn(bool on) { set(&Inputs::isOn, on); }
    void setStarting(bool on) { set(&Inputs::isStarting, on); }
    void setHasScreenRecording(bool on) { set(&Inputs::hasScreenRecording, on); }
    void setRunsAlways(bool on) { set(&Inputs::runsAlways, on); }

    Mode mode() const { return modeOf(m_inputs); }
    QString title() const { return present(mode(), m_inputs).title; }
    QString badge() const { return present(mode(), m_inputs).badge; }
    Tint tint() const { return present(mode(), m_inputs).tint; }
    QString subtitle() const { return present(mode(), m_inputs).subtitle; }

signals:
    void changed();

private:
    template <typename T>
    void set(T Inputs::*member, T value) {
        if (m_inputs.*member == value) {
            return;
        }
        m_inputs.*member = value;
        emit changed();
    }

    Inputs m_inputs;
};

}  // namespace mosk
