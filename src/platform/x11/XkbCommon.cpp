/*
 * Fills one table of function pointers from the xkbcommon and xkbcommon-x11 shared libraries. The
 * first call to get() does the loading, and later calls return the stored result, so a failed load
 * stays null and is not tried again. XkbKeyboard and XkbKeyNames test that one pointer and then
 * call through its members.
 */
#include "XkbCommon.h"

#include "qt/RuntimeLibrary.h"

#include <cstdio>

namespace mosk {

const XkbCommon* XkbCommon::get() {
    // C++ initialises a local static once even when threads arrive together: the others wait and
    // then see the same pointer.
    static const XkbCommon* const loaded = [] {
        auto* xkb = new XkbCommon;
        // The resolved pointers are used long after this local object is gone, so they rely on the
        // library staying loaded.
        RuntimeLibrary common(QStringLiteral("xkbcommon"), 0);
        common.resolve(xkb->contextNew, "xkb_context_new");
        common.resolve(xkb->contextUnref, "xkb_context_unref");
        common.resolve(xkb->keymapNewFromNames, "xkb_keymap_new_from_names");
        common.resolve(xkb->keymapRef, "xkb_keymap_ref");
        common.resolve(xkb->keymapUnref, "xkb_keymap_unref");
        common.resolve(xkb->keymapMinKeycode, "xkb_keymap_min_keycode");
        common.resolve(xkb->keymapMaxKeycode, "xkb_keymap_max_keycode");
        common.resolve(xkb->keymapNumLayouts, "xkb_keymap_num_layouts");
        common.resolve(xkb->keymapNumLayoutsForKey, "xkb_keymap_num_layouts_for_key");
        common.resolve(xkb->keymapKeyGetSymsByLevel, "xkb_keymap_key_get_syms_by_level");
        common.resolve(xkb->keysymGetName, "xkb_keysym_get_name");
        common.resolve(xkb->keysymToUtf32, "xkb_keysym_to_utf32");
        common.resolve(xkb->stateUnref, "xkb_state_unref");
        common.resolve(xkb->stateUpdateMask, "xkb_state_update_mask");
        common.resolve(xkb->stateSerializeLayout, "xkb_state_serialize_layout");
        RuntimeLibrary x11(QStringLiteral("xkbcommon-x11"), 0);
        x11.resolve(xkb->x11SetupXkbExtension, "xkb_x11_setup_xkb_extension");
        x11.resolve(xkb->x11GetCoreKeyboardDeviceId, "xkb_x11_get_core_keyboard_device_id");
        x11.resolve(xkb->x11KeymapNewFromDevice, "xkb_x11_keymap_new_from_device");
        x11.resolve(xkb->x11StateNewFromDevice, "xkb_x11_state_new_from_device");
        // One problem in either library rejects the whole table, so callers need not test single
        // members for null. Only the first problem found is printed.
        for (const RuntimeLibrary* library : {&common, &x11}) {
            if (!library->problem().isEmpty()) {
                std::fprintf(stderr, "quib: %s\n", qPrintable(library->problem()));
                delete xkb;
                return static_cast<const XkbCommon*>(nullptr);
            }
        }
        // The table is not deleted after a successful load, so its pointers stay usable until the
        // process ends.
        return static_cast<const XkbCommon*>(xkb);
    }();
    return loaded;
}

}  // namespace mosk
