#include "ControlMode.h"

#include "OverlayController.h"
#include "OverlayPanel.h"

#include <QApplication>
#include <QKeyEvent>

namespace mosk {

ControlMode::ControlMode(OverlayController& overlay, Features features, QObject* parent)
    : QObject(parent), m_overlay(overlay), m_features(std::move(features)) {
    // Hiding or collapsing the overlay ends the mode.
    connect(&m_overlay, &OverlayController::controlModeExitRequested, this, &ControlMode::exit);
}

ControlMode::~ControlMode() {
    if (m_filteredWindow != nullptr) {
        m_filteredWindow->removeEventFilter(this);
    }
}

void ControlMode::systemBeep() {
    // A static call that needs no QApplication instance: it rings through the platform.
    QApplication::beep();
}

void ControlMode::enter() {
    if (m_isActive) {
        return;
    }
    if (m_overlay.isCompact()) {
        m_overlay.toggleCompact();
    }
    m_wasKey = m_overlay.isVisible() && m_overlay.isKey();
    m_overlay.suspendClickThrough(true);
    m_overlay.show();
    m_overlay.makeKey();
    m_isActive = true;
    emit isActiveChanged();
    if (OverlayPanel* panel = m_overlay.panel()) {
        m_filteredWindow = panel;
        panel->installEventFilter(this);
    }
    // The keyboard going to any other window (a click into another program) ends the mode.
    m_resignObserver = connect(&m_overlay, &OverlayController::isKeyChanged, this, [this] {
        if (!m_overlay.isKey()) {
            exit();
        }
    });
}

void ControlMode::exit() {
    if (!m_isActive) {
        return;
    }
    m_isActive = false;
    emit isActiveChanged();
    if (m_filteredWindow != nullptr) {
        m_filteredWindow->removeEventFilter(this);
        m_filteredWindow = nullptr;
    }
    disconnect(m_resignObserver);
    m_overlay.suspendClickThrough(false);
    if (!m_wasKey) {
        m_overlay.resignKey();
    }
}

bool ControlMode::eventFilter(QObject* watched, QEvent* event) {
    if (m_isActive && watched == m_filteredWindow && event->type() == QEvent::KeyPress) {
        return handle(*static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

bool ControlMode::handle(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Ctrl plays the role of the apps' command key: its combinations belong to the views.
    if (modifiers.testFlag(Qt::ControlModifier)) {
        return false;
    }
    const double step = modifiers.testFlag(Qt::ShiftModifier) ? kFastStep : kStep;
    const bool resizes = modifiers.testFlag(Qt::AltModifier);
    switch (event.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        exit();
        break;
    case Qt::Key_PageUp:
        if (m_features.scrollSelected) {
            m_features.scrollSelected(-0.8);
        }
        break;
    case Qt::Key_PageDown:
        if (m_features.scrollSelected) {
            m_features.scrollSelected(0.8);
        }
        break;
    // Frames have y growing downwards: Down moves the panel down, and with Alt makes it taller
    // (the top edge stays).
    case Qt::Key_Left:
        resizes ? m_overlay.resize(-step, 0) : m_overlay.move(-step, 0);
        break;
    case Qt::Key_Right:
        resizes ? m_overlay.resize(step, 0) : m_overlay.move(step, 0);
        break;
    case Qt::Key_Down:
        resizes ? m_overlay.resize(0, step) : m_overlay.move(0, step);
        break;
    case Qt::Key_Up:
        resizes ? m_overlay.resize(0, -step) : m_overlay.move(0, -step);
        break;
    default: {
        // The key as the layout types it with Shift applied (its text is empty with some
        // modifiers held); Qt's codes of printable ASCII keys are their upper-case characters.
        const int key = event.key();
        handleCharacter(key >= 0x20 && key <= 0x7e ? QChar(key).toLower() : QChar());
        break;
    }
    }
    return true;
}

void ControlMode::handleCharacter(QChar character) {
    using A = HotKeyAction;
    const char c = character.toLatin1();
    if (c >= '1' && c <= '9') {
        const int n = c - '1';
        m_overlay.snap(n % 3, n / 3);
        return;
    }
    switch (c) {
    case 'd':
        m_overlay.moveToNextDisplay();
        break;
    case 's':
        exit();
        performAction(A::AddScreenshot);
        break;
    case 'x':
        exit();
        performAction(A::CopyText);
        break;
    case 'e':
        performAction(A::PresentNotes);
        break;
    case 'v':
        performAction(A::VoiceFollow);
        break;
    case '=':
    case '+':
        m_overlay.adjustOpacity(0.05);
        break;
    case '-':
    case '_':
        m_overlay.adjustOpacity(-0.05);
        break;
    case '[':
        performAction(A::PreviousTab);
        break;
    case ']':
        performAction(A::NextTab);
        break;
    case 'j':
        if (m_features.scrollSelected) {
            m_features.scrollSelected(0.5);
        }
        break;
    case 'k':
        if (m_features.scrollSelected) {
            m_features.scrollSelected(-0.5);
        }
        break;
    case ' ':
        performAction(A::Teleprompter);
        break;
    case ',':
    case '<':
        if (m_features.adjustTeleprompterSpeed) {
            m_features.adjustTeleprompterSpeed(-1);
        }
        break;
    case '.':
    case '>':
        if (m_features.adjustTeleprompterSpeed) {
            m_features.adjustTeleprompterSpeed(1);
        }
        break;
    case 'c':
        // Collapsing ends the mode (the overlay asks for it).
        m_overlay.toggleCompact();
        break;
    case 'r':
        m_overlay.resetPosition();
        m_overlay.flash(QStringLiteral("arrow.counterclockwise"), tr("Reset Size and Position"));
        break;
    case 't':
        exit();
        performAction(A::ToggleClickThrough);
        break;
    case 'h':
        exit();
        m_overlay.hide();
        break;
    default:
        beep();
        break;
    }
}

void ControlMode::performAction(HotKeyAction action) {
    if (m_features.perform) {
        m_features.perform(action);
    }
}

void ControlMode::beep() {
    if (m_features.beep) {
        m_features.beep();
    }
}

}  // namespace mosk
