#include "FakeKeyboardLayout.h"

#include "x11/XkbCommon.h"
#include "x11/XkbKeyNames.h"

namespace mosk {

FakeKeyboardLayout::FakeKeyboardLayout(const QString& layouts, QObject* parent)
    : KeyboardLayout(parent), m_layouts(layouts) {
    rebuild();
}

FakeKeyboardLayout::~FakeKeyboardLayout() = default;

void FakeKeyboardLayout::setLayouts(const QString& layouts) {
    m_layouts = layouts;
    m_active = 0;
    rebuild();
    emit changed();
}

void FakeKeyboardLayout::setActiveLayout(unsigned index) {
    m_active = index;
    rebuild();
    emit changed();
}

void FakeKeyboardLayout::rebuild() {
    m_names.reset();
    const XkbCommon* xkb = XkbCommon::get();
    if (xkb == nullptr) {
        return;
    }
    // No environment: the test's keymap must not depend on XKB_DEFAULT_* of the machine.
    xkb_context* context = xkb->contextNew(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (context == nullptr) {
        return;
    }
    const QByteArray layouts = m_layouts.toUtf8();
    xkb_rule_names names = {};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layouts.constData();
    xkb_keymap* keymap = xkb->keymapNewFromNames(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap != nullptr) {
        m_names = std::make_unique<XkbKeyNames>(keymap, m_active);
        xkb->keymapUnref(keymap);
    }
    xkb->contextUnref(context);
}

QString FakeKeyboardLayout::text(quint32 keyCode) const { return m_names ? m_names->text(keyCode) : QString(); }

QString FakeKeyboardLayout::keySymbolName(quint32 keyCode) const {
    return m_names ? m_names->keySymbolName(keyCode) : QString();
}

}  // namespace mosk
