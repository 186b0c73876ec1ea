#include "XkbKeyNames.h"

#include "x11/XkbCommon.h"

namespace mosk {

namespace {
// The key that types "a" on a US layout ("q" on AZERTY); any Latin letter there marks a
// layout whose letters have Latin names.
constexpr quint32 kLetterProbeKeyCode = 38;

// xkbcommon gives dead keys no character; they are named by the accent printed on the key
// cap, the spacing form that the key types before a space.
uint32_t deadKeyCharacter(xkb_keysym_t symbol) {
    switch (symbol) {
    case XKB_KEY_dead_grave:
        return 0x60;
    case XKB_KEY_dead_acute:
        return 0xB4;
    case XKB_KEY_dead_circumflex:
        return 0x5E;
    case XKB_KEY_dead_tilde:
        return 0x7E;
    case XKB_KEY_dead_macron:
        return 0xAF;
    case XKB_KEY_dead_breve:
        return 0x2D8;
    case XKB_KEY_dead_abovedot:
        return 0x2D9;
    case XKB_KEY_dead_diaeresis:
        return 0xA8;
    case XKB_KEY_dead_abovering:
        return 0x2DA;
    case XKB_KEY_dead_doubleacute:
        return 0x2DD;
    case XKB_KEY_dead_caron:
        return 0x2C7;
    case XKB_KEY_dead_cedilla:
        return 0xB8;
    case XKB_KEY_dead_ogonek:
        return 0x2DB;
    default:
        return 0;
    }
}
}  // namespace

XkbKeyNames::XkbKeyNames(xkb_keymap* keymap, xkb_layout_index_t activeLayout)
    : m_xkb(XkbCommon::get()), m_keymap(keymap != nullptr && m_xkb != nullptr ? m_xkb->keymapRef(keymap) : nullptr),
      m_layout(activeLayout) {
    if (m_keymap == nullptr) {
        return;
    }
    const auto isLatin = [this](xkb_layout_index_t layout) {
        const xkb_keysym_t symbol = keySymbol(kLetterProbeKeyCode, layout);
        return symbol >= XKB_KEY_a && symbol <= XKB_KEY_z;
    };
    const xkb_layout_index_t count = m_xkb->keymapNumLayouts(m_keymap);
    if (m_layout >= count) {
        m_layout = 0;
    }
    if (isLatin(m_layout)) {
        return;
    }
    for (xkb_layout_index_t layout = 0; layout < count; ++layout) {
        if (isLatin(layout)) {
            m_layout = layout;
            return;
        }
    }
}

XkbKeyNames::~XkbKeyNames() {
    if (m_keymap != nullptr) {
        m_xkb->keymapUnref(m_keymap);
    }
}

xkb_keysym_t XkbKeyNames::keySymbol(quint32 keyCode, xkb_layout_index_t layout) const {
    if (m_keymap == nullptr || keyCode < m_xkb->keymapMinKeycode(m_keymap) ||
        keyCode > m_xkb->keymapMaxKeycode(m_keymap)) {
        return XKB_KEY_NoSymbol;
    }
    const xkb_layout_index_t layouts = m_xkb->keymapNumLayoutsForKey(m_keymap, keyCode);
    if (layouts == 0) {
        return XKB_KEY_NoSymbol;
    }
    // Keys with fewer groups than the keymap (Escape, F keys) wrap to their first group,
    // as the server does.
    const xkb_layout_index_t keyLayout = layout < layouts ? layout : 0;
    const xkb_keysym_t* symbols = nullptr;
    const int count = m_xkb->keymapKeyGetSymsByLevel(m_keymap, keyCode, keyLayout, 0, &symbols);
    return count >= 1 ? symbols[0] : XKB_KEY_NoSymbol;
}

QString XkbKeyNames::text(quint32 keyCode) const {
    const xkb_keysym_t symbol = keySymbol(keyCode, m_layout);
    if (symbol == XKB_KEY_NoSymbol) {
        return {};
    }
    uint32_t character = m_xkb->keysymToUtf32(symbol);
    if (character == 0) {
        character = deadKeyCharacter(symbol);
    }
    if (character == 0 || character < 0x20 || (character >= 0x7f && character < 0xa0)) {
        return {};
    }
    const char32_t characters[] = {char32_t(character)};
    return QString::fromUcs4(characters, 1);
}

QString XkbKeyNames::keySymbolName(quint32 keyCode) const {
    const xkb_keysym_t symbol = keySymbol(keyCode, m_layout);
    if (symbol == XKB_KEY_NoSymbol) {
        return {};
    }
    char buffer[64] = {};
    if (m_xkb->keysymGetName(symbol, buffer, sizeof buffer) <= 0) {
        return {};
    }
    return QString::fromLatin1(buffer);
}

}  // namespace mosk
