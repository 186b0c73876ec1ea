/*
 * Looks up key texts and symbol names in a table built for one keymap and one active layout, which
 * is replaced as a whole whenever the hot-key grabber reports a change.
 */
#include "KeyboardLayoutX11.h"

#include "x11/HotKeyGrabberX11.h"
#include "x11/XkbKeyNames.h"
#include "x11/XkbKeyboard.h"

namespace mosk {

KeyboardLayoutX11::KeyboardLayoutX11(const HotKeyGrabberX11& keys, QObject* parent)
    : KeyboardLayout(parent), m_keys(keys) {
    rebuildNames();
    connect(&m_keys, &HotKeyGrabberX11::keyboardLayoutChanged, this, [this] {
        // The names are rebuilt before `changed` goes out, so receivers that ask again get the new
        // layout's names.
        rebuildNames();
        emit changed();
    });
}

KeyboardLayoutX11::~KeyboardLayoutX11() = default;

bool KeyboardLayoutX11::isValid() const { return m_keys.keyboard() != nullptr; }

QString KeyboardLayoutX11::text(quint32 keyCode) const { return m_names ? m_names->text(keyCode) : QString(); }

QString KeyboardLayoutX11::keySymbolName(quint32 keyCode) const {
    return m_names ? m_names->keySymbolName(keyCode) : QString();
}

void KeyboardLayoutX11::rebuildNames() {
    const XkbKeyboard* keyboard = m_keys.keyboard();
    m_names =
        keyboard != nullptr ? std::make_unique<XkbKeyNames>(keyboard->keymap(), keyboard->activeLayout()) : nullptr;
}

}  // namespace mosk
