#pragma once

#include "MoskCore/ShortcutRules.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>

namespace mosk {

class KeyboardLayout;

// One key combination of a global shortcut: an X11 keycode (the physical key) and X11
// modifier masks. Only Shift, Control, Alt (Mod1) and Super (Mod4) are ever kept: the other
// bits (NumLock, CapsLock, Mod3, Mod5, button masks) are dropped on the way in, since they
// would make equal combinations look different.
//
// The naming functions take the keyboard layout that names ordinary keys; with no layout,
// keys outside the fixed tables are named "#" and their keycode.
struct Shortcut {
    // The X11 masks of the recording rules' modifiers.
    static constexpr quint32 kShift = quint32(ShortcutRules::Modifier::Shift);
    static constexpr quint32 kControl = quint32(ShortcutRules::Modifier::Ctrl);
    static constexpr quint32 kAlt = quint32(ShortcutRules::Modifier::Alt);
    static constexpr quint32 kSuper = quint32(ShortcutRules::Modifier::Super);
    static constexpr quint32 kModifierMask = ShortcutRules::Modifiers::kKnownBits;

    quint32 keyCode = 0;
    quint32 modifierFlags = 0;

    Shortcut() = default;
    Shortcut(quint32 keyCode, quint32 modifierFlags) : keyCode(keyCode), modifierFlags(modifierFlags & kModifierMask) {}

    friend bool operator==(const Shortcut&, const Shortcut&) = default;

    // Stored form: {"keyCode": <keycode>, "modifierFlags": <mask>}. Decoding needs both members
    // as whole numbers from 0 to 2^32 - 1; other members are ignored; modifier bits outside
    // kModifierMask are dropped. Anything else gives no shortcut.
    static std::optional<Shortcut> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;

    // "Ctrl", "Alt", "Shift", "Super" for the modifiers present, in that order.
    QStringList modifierCaps() const;
    // The modifier caps followed by the key's name: {"Ctrl", "Alt", "N"}.
    QStringList keyCaps(const KeyboardLayout* layout) const;
    // The caps joined with "+": "Ctrl+Alt+N".
    QString text(const KeyboardLayout* layout) const;
    // The combination in words for assistive technologies: "Control Alt Backslash".
    QString accessibilityLabel(const KeyboardLayout* layout) const;
    // What a menu item shows as its shortcut; empty when the key cannot be one.
    QKeySequence keySequence(const KeyboardLayout* layout) const;

    // The key's display name: the fixed table ("↩", "F5", "Space"), else what the key types on
    // the layout, upper-cased, else the layout's name of its key symbol, else "#" + keycode.
    static QString name(quint32 keyCode, const KeyboardLayout* layout);
    // What the key types on the layout without modifiers; none when it types nothing printable.
    static std::optional<QString> translate(quint32 keyCode, const KeyboardLayout* layout);
};

inline size_t qHash(const Shortcut& shortcut, size_t seed = 0) noexcept {
    return qHashMulti(seed, shortcut.keyCode, shortcut.modifierFlags);
}

}  // namespace mosk

template <>
struct std::hash<mosk::Shortcut> {
    size_t operator()(const mosk::Shortcut& shortcut) const noexcept {
        return (size_t(shortcut.keyCode) << 16) ^ size_t(shortcut.modifierFlags);
    }
};
