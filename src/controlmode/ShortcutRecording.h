#pragma once

#include "hotkeys/HotKeyAction.h"

#include "MoskCore/ShortcutRules.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QKeyEvent;
class QWindow;

namespace mosk {

class HotKeyCenter;
class OverlayController;
class Scheduler;

// Records a new global shortcut for one action at a time: the global hot keys are released
// while it runs (so pressing an existing shortcut reaches the recording instead of its
// action), the overlay takes the keyboard, and every key press of the overlay panel is
// caught by an event filter and judged with the shortcut rules. An accepted combination is
// stored through the hot-key center and ends the recording, as do Escape (nothing stored),
// Delete or Backspace (the shortcut cleared), the panel losing the keyboard and stop().
// Refusals beep and leave a warning note; a combination taken from another action leaves an
// information note. A note lives 5 seconds, a newer one replacing it. Main thread only.
class ShortcutRecording : public QObject {
    Q_OBJECT
    // Raw value of the action being recorded; empty when idle.
    Q_PROPERTY(QString action READ actionName NOTIFY actionChanged)
    // The note under one action's row: its raw value (empty for no note), text and kind.
    Q_PROPERTY(QString noteAction READ noteActionName NOTIFY noteChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY noteChanged)
    Q_PROPERTY(bool noteIsWarning READ noteIsWarning NOTIFY noteChanged)

public:
    struct Note {
        HotKeyAction action;
        QString text;
        bool isWarning = false;
        friend bool operator==(const Note&, const Note&) = default;
    };

    struct Dependencies {
        OverlayController& overlay;
        HotKeyCenter& hotKeys;
        Scheduler& scheduler;
        // The desktop's warning sound, for refused presses.
        std::function<void()> beep;
    };

    static constexpr std::chrono::seconds kNoteLifetime{5};

    // The collaborators are not owned and must outlive the recording.
    explicit ShortcutRecording(Dependencies dependencies, QObject* parent = nullptr);
    ~ShortcutRecording() override;

    const std::optional<HotKeyAction>& action() const { return m_action; }
    const std::optional<Note>& note() const { return m_note; }

    // Ends any recording, then records `action`.
    void start(HotKeyAction action);
    // Unknown names do nothing.
    Q_INVOKABLE void start(const QString& action);
    // Ends the recording, storing nothing more; the note stays. Does nothing when idle.
    Q_INVOKABLE void stop();

    // Judges one key press: the verdict applied, or none when idle or when the key is a
    // modifier or lock key alone (swallowed: the combination is still being held). The key is
    // the X11 keycode (nativeScanCode) with the X11 state (nativeModifiers), of which only
    // Shift, Control, Alt and Super count.
    std::optional<ShortcutRules::Verdict> handle(const QKeyEvent& event);

    QString actionName() const { return m_action ? m_action->rawValue() : QString(); }
    QString noteActionName() const { return m_note ? m_note->action.rawValue() : QString(); }
    QString noteText() const { return m_note ? m_note->text : QString(); }
    bool noteIsWarning() const { return m_note && m_note->isWarning; }

signals:
    void actionChanged();
    void noteChanged();
    // A recording is about to take the keyboard (Control Mode ends first).
    void aboutToStart();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setAction(std::optional<HotKeyAction> action);
    // Sets the note and, for a note, clears it after kNoteLifetime unless a newer one came.
    void show(std::optional<Note> note);

    Dependencies m_deps;
    std::optional<HotKeyAction> m_action;
    std::optional<Note> m_note;
    quint64 m_noteGeneration = 0;
    bool m_hadFocus = false;
    QPointer<QWindow> m_filteredWindow;
    QMetaObject::Connection m_resignObserver;
};

}  // namespace mosk
