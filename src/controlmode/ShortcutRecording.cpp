#include "ShortcutRecording.h"

#include "OverlayController.h"
#include "OverlayPanel.h"
#include "api/Scheduler.h"
#include "hotkeys/HotKeyCenter.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace mosk {

namespace {

// Keys that only change what other keys mean: pressed on their way to a combination.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

}  // namespace

ShortcutRecording::ShortcutRecording(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {}

ShortcutRecording::~ShortcutRecording() {
    if (m_filteredWindow != nullptr) {
        m_filteredWindow->removeEventFilter(this);
    }
}

void ShortcutRecording::setAction(std::optional<HotKeyAction> action) {
    if (m_action != action) {
        m_action = action;
        emit actionChanged();
    }
}

void ShortcutRecording::show(std::optional<Note> note) {
    const quint64 generation = ++m_noteGeneration;
    if (m_note != note) {
        m_note = std::move(note);
        emit noteChanged();
    }
    if (!m_note) {
        return;
    }
    m_deps.scheduler.after(kNoteLifetime, this, [this, generation] {
        if (generation == m_noteGeneration && m_note) {
            m_note.reset();
            emit noteChanged();
        }
    });
}

void ShortcutRecording::start(const QString& action) {
    if (const auto found = HotKeyAction::fromRawValue(action)) {
        start(*found);
    }
}

void ShortcutRecording::start(HotKeyAction action) {
    stop();
    emit aboutToStart();
    m_hadFocus = m_deps.overlay.isKey();
    setAction(action);
    show(std::nullopt);
    m_deps.hotKeys.setPaused(true);
    m_deps.hotKeys.unregisterAll();
    m_deps.overlay.show();
    m_deps.overlay.makeKey();
    if (OverlayPanel* panel = m_deps.overlay.panel()) {
        m_filteredWindow = panel;
        panel->installEventFilter(this);
        // The keyboard going to another window (a click elsewhere) ends the recording.
        m_resignObserver = connect(&m_deps.overlay, &OverlayController::isKeyChanged, this, [this] {
            if (!m_deps.overlay.isKey()) {
                stop();
            }
        });
    }
}

void ShortcutRecording::stop() {
    if (!m_action) {
        return;
    }
    if (m_filteredWindow != nullptr) {
        m_filteredWindow->removeEventFilter(this);
        m_filteredWindow = nullptr;
    }
    disconnect(m_resignObserver);
    setAction(std::nullopt);
    m_deps.hotKeys.setPaused(false);
    m_deps.hotKeys.registerAll();
    if (!m_hadFocus) {
        m_deps.overlay.resignKey();
    }
}

bool ShortcutRecording::eventFilter(QObject* watched, QEvent* event) {
    if (m_action && watched == m_filteredWindow && event->type() == QEvent::KeyPress) {
        handle(*static_cast<QKeyEvent*>(event));
        return true;  // no key reaches the overlay's views while recording
    }
    return QObject::eventFilter(watched, event);
}

std::optional<ShortcutRules::Verdict> ShortcutRecording::handle(const QKeyEvent& event) {
    if (!m_action || isModifierKey(event.key())) {
        return std::nullopt;
    }
    using Verdict = ShortcutRules::Verdict;
    const HotKeyAction action = *m_action;
    const quint32 keyCode = event.nativeScanCode();
    // Lock, NumLock, AltGr (Mod5) and the other bits are dropped here.
    const ShortcutRules::Modifiers modifiers(event.nativeModifiers());
    const Verdict verdict = ShortcutRules::verdict(keyCode, modifiers);
    switch (verdict) {
    case Verdict::Cancel:
        show(std::nullopt);
        stop();
        break;
    case Verdict::Clear:
        show(std::nullopt);
        m_deps.hotKeys.setShortcut(std::nullopt, action);
        stop();
        break;
    case Verdict::Accept: {
        show(std::nullopt);
        const auto takenFrom = m_deps.hotKeys.setShortcut(Shortcut(keyCode, modifiers.rawValue), action);
        stop();
        if (takenFrom) {
            show(Note{action, tr("Moved here from “%1”").arg(takenFrom->title()), false});
        }
        break;
    }
    case Verdict::NeedsCommandOrControl:
    case Verdict::TakenByApps:
    case Verdict::TakenBySystem:
        if (m_deps.beep) {
            m_deps.beep();
        }
        show(Note{action, QCoreApplication::translate("ShortcutRules", ShortcutRules::message(verdict)->data()), true});
        break;
    }
    return verdict;
}

}  // namespace mosk
