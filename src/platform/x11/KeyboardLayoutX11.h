#pragma once

#include "api/KeyboardLayout.h"

#include <memory>

namespace mosk {

class HotKeyGrabberX11;
class XkbKeyNames;

// The keyboard layout of the X display, read from the keyboard the hot-key grabber follows
// (through xkbcommon-x11). Follows new keymaps (setxkbmap, a keyboard plugged in) and group
// switches, emitting `changed`. Without a display or XKB every key is nameless (text and names
// are empty).
class KeyboardLayoutX11 : public KeyboardLayout {
    Q_OBJECT
public:
    // `keys` must outlive this object.
    explicit KeyboardLayoutX11(const HotKeyGrabberX11& keys, QObject* parent = nullptr);
    ~KeyboardLayoutX11() override;

    bool isValid() const;
    QString text(quint32 keyCode) const override;
    QString keySymbolName(quint32 keyCode) const override;

private:
    void rebuildNames();

    const HotKeyGrabberX11& m_keys;
    std::unique_ptr<XkbKeyNames> m_names;
};

}  // namespace mosk
