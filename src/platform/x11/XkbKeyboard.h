#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace mosk {

struct XkbCommon;

// The core keyboard as XKB sees it on one xcb connection: its keymap and the layout (group)
// the user types in, kept current from the server's XKB events. The owner reads the
// connection's events and passes each one to handleEvent(). Main thread only.
class XkbKeyboard {
public:
    enum class Change {
        None,    // the event was not about the keyboard, or changed nothing we keep
        Keymap,  // a new keymap (setxkbmap, a new device, a changed modifier map)
        Layout,  // the same keymap, another active layout (a group switch)
    };

    // Sets up XKB on `connection` (not owned; it must outlive this object) and selects its
    // keyboard events. Check isValid(): false when the server has no usable XKB.
    explicit XkbKeyboard(xcb_connection_t* connection);
    ~XkbKeyboard();
    XkbKeyboard(const XkbKeyboard&) = delete;
    XkbKeyboard& operator=(const XkbKeyboard&) = delete;

    bool isValid() const { return m_keymap != nullptr; }
    Change handleEvent(const xcb_generic_event_t* event);

    // Borrowed; valid until the next Change::Keymap.
    xkb_keymap* keymap() const { return m_keymap; }
    xkb_layout_index_t activeLayout() const;

    // Asks the server to report a held key as repeated presses without releases in between,
    // so that a repeat can be told from a new press. False when the server refused.
    bool enableDetectableAutoRepeat();

private:
    bool reload();

    const XkbCommon* m_xkb = nullptr;
    xcb_connection_t* m_connection = nullptr;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    int32_t m_deviceId = -1;
    uint8_t m_firstEvent = 0;
};

}  // namespace mosk
