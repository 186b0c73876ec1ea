#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace mosk {

// The functions of xkbcommon and xkbcommon-x11 that the program calls, resolved from the
// libraries when first asked for rather than named by the program: Qt's X11 platform loads
// both anyway, and each library a program names comes early in the order in which the dynamic
// linker looks up every symbol of every library at start. Any thread.
struct XkbCommon {
    // Null (once, with a line on stderr) when either library or one of the functions is missing.
    static const XkbCommon* get();

    decltype(&::xkb_context_new) contextNew = nullptr;
    decltype(&::xkb_context_unref) contextUnref = nullptr;
    decltype(&::xkb_keymap_new_from_names) keymapNewFromNames = nullptr;
    decltype(&::xkb_keymap_ref) keymapRef = nullptr;
    decltype(&::xkb_keymap_unref) keymapUnref = nullptr;
    decltype(&::xkb_keymap_min_keycode) keymapMinKeycode = nullptr;
    decltype(&::xkb_keymap_max_keycode) keymapMaxKeycode = nullptr;
    decltype(&::xkb_keymap_num_layouts) keymapNumLayouts = nullptr;
    decltype(&::xkb_keymap_num_layouts_for_key) keymapNumLayoutsForKey = nullptr;
    decltype(&::xkb_keymap_key_get_syms_by_level) keymapKeyGetSymsByLevel = nullptr;
    decltype(&::xkb_keysym_get_name) keysymGetName = nullptr;
    decltype(&::xkb_keysym_to_utf32) keysymToUtf32 = nullptr;
    decltype(&::xkb_state_unref) stateUnref = nullptr;
    decltype(&::xkb_state_update_mask) stateUpdateMask = nullptr;
    decltype(&::xkb_state_serialize_layout) stateSerializeLayout = nullptr;
    decltype(&::xkb_x11_setup_xkb_extension) x11SetupXkbExtension = nullptr;
    decltype(&::xkb_x11_get_core_keyboard_device_id) x11GetCoreKeyboardDeviceId = nullptr;
    decltype(&::xkb_x11_keymap_new_from_device) x11KeymapNewFromDevice = nullptr;
    decltype(&::xkb_x11_state_new_from_device) x11StateNewFromDevice = nullptr;
};

}  // namespace mosk
