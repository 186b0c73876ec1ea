#pragma once

#include <QString>

#include <xkbcommon/xkbcommon.h>

namespace mosk {

struct XkbCommon;

// The names of the keys of one xkbcommon keymap, as typed in one of its layouts (groups)
// without modifiers. Keeps its own reference on the keymap. Any thread; not shared.
class XkbKeyNames {
public:
    // `activeLayout` is the layout the user types in now. When it does not type Latin letters
    // (Russian, Greek next to a Latin layout), the first layout that does names the keys.
    XkbKeyNames(xkb_keymap* keymap, xkb_layout_index_t activeLayout);
    ~XkbKeyNames();
    XkbKeyNames(const XkbKeyNames&) = delete;
    XkbKeyNames& operator=(const XkbKeyNames&) = delete;

    // Printable text of the key's unmodified symbol (a dead key's accent in its spacing form:
    // "´"); empty for control characters, keys without a symbol and unknown keycodes.
    QString text(quint32 keyCode) const;
    // The unmodified symbol's name ("Insert"); empty when the key has none.
    QString keySymbolName(quint32 keyCode) const;
    xkb_layout_index_t namingLayout() const { return m_layout; }

private:
    xkb_keysym_t keySymbol(quint32 keyCode, xkb_layout_index_t layout) const;

    const XkbCommon* m_xkb = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_layout_index_t m_layout = 0;
};

}  // namespace mosk
