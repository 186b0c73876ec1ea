#include "KeyboardLayoutX11.h"

#include "x11/XcbConnection.h"
#include "x11/XkbKeyNames.h"
#include "x11/XkbKeyboard.h"

#include <QSocketNotifier>

#include <cstdlib>

namespace mosk {

KeyboardLayoutX11::KeyboardLayoutX11(const char* displayName, QObject* parent)
    : KeyboardLayout(parent), m_connection(XcbConnection::open(displayName)) {
    if (!m_connection || !m_connection->isValid()) {
        return;
    }
    m_keyboard = std::make_unique<XkbKeyboard>(m_connection->get());
    if (!m_keyboard->isValid()) {
        return;
    }
    rebuildNames();
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection->get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &KeyboardLayoutX11::readEvents);
    // Setting up XKB waited for replies, which may have queued events already.
    QMetaObject::invokeMethod(this, &KeyboardLayoutX11::readEvents, Qt::QueuedConnection);
}

KeyboardLayoutX11::~KeyboardLayoutX11() = default;

bool KeyboardLayoutX11::isValid() const { return m_keyboard && m_keyboard->isValid(); }

QString KeyboardLayoutX11::text(quint32 keyCode) const { return m_names ? m_names->text(keyCode) : QString(); }

QString KeyboardLayoutX11::keySymbolName(quint32 keyCode) const {
    return m_names ? m_names->keySymbolName(keyCode) : QString();
}

void KeyboardLayoutX11::rebuildNames() {
    m_names = std::make_unique<XkbKeyNames>(m_keyboard->keymap(), m_keyboard->activeLayout());
}

void KeyboardLayoutX11::readEvents() {
    bool changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection->get())) {
        if (m_keyboard->handleEvent(event) != XkbKeyboard::Change::None) {
            changed = true;
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection->get()) != 0) {
        // The server went away: stop listening, keep the last names.
        m_notifier->setEnabled(false);
    }
    if (changed) {
        rebuildNames();
        emit this->changed();
    }
}

}  // namespace mosk
