#include "XkbCommon.h"

#include <dlfcn.h>

#include <cstdio>

namespace mosk {

namespace {

class Loader {
public:
    explicit Loader(const char* file) : m_file(file), m_library(dlopen(file, RTLD_LAZY | RTLD_LOCAL)) {
        if (m_library == nullptr) {
            std::fprintf(stderr, "quib: cannot load %s: %s\n", file, dlerror());
            m_complete = false;
        }
    }

    template <typename Function>
    void resolve(Function*& function, const char* symbol) {
        function = m_library != nullptr ? reinterpret_cast<Function*>(dlsym(m_library, symbol)) : nullptr;
        if (function == nullptr && m_library != nullptr) {
            std::fprintf(stderr, "quib: %s lacks %s\n", m_file, symbol);
            m_complete = false;
        }
    }

    bool complete() const { return m_complete; }

private:
    const char* m_file;
    void* m_library;
    bool m_complete = true;
};

}  // namespace

const XkbCommon* XkbCommon::get() {
    static const XkbCommon* const loaded = [] {
        // Both stay loaded for the rest of the process.
        auto* xkb = new XkbCommon;
        Loader common("libxkbcommon.so.0");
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
        Loader x11("libxkbcommon-x11.so.0");
        x11.resolve(xkb->x11SetupXkbExtension, "xkb_x11_setup_xkb_extension");
        x11.resolve(xkb->x11GetCoreKeyboardDeviceId, "xkb_x11_get_core_keyboard_device_id");
        x11.resolve(xkb->x11KeymapNewFromDevice, "xkb_x11_keymap_new_from_device");
        x11.resolve(xkb->x11StateNewFromDevice, "xkb_x11_state_new_from_device");
        if (!common.complete() || !x11.complete()) {
            delete xkb;
            return static_cast<XkbCommon*>(nullptr);
        }
        return xkb;
    }();
    return loaded;
}

}  // namespace mosk
